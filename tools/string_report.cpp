// SPDX-License-Identifier: MIT
// string_report.cpp - one string's parse and what follows from it: its
// text or JSON line, its canonical form, its note and its point on the plot.
#include "string_report.h"

#include <charconv>
#include <new>
#include <string>

#include "canonical.h"
#include "color_conversion.h"
#include "color_text.h"
#include "diagnosis.h"

namespace ombel::tool {
namespace {

// PrintText and PrintJson set aside kNumberRoom bytes for x and y as for any other number, so a
// coordinate must never need more room than that.
static_assert(kCoordinateRoom <= kNumberRoom);

// What a string's parse ignored and why: the last bytes of the line, which
// go on past a NUL the parse stopped at, escaped as the text column is, with
// the hidden characters and look-alikes among them named.
void AppendIgnoredWords(Output &out, std::string_view line, const IgnoredText &ignored) {
    // The offset counts bytes in the whole line, not in the text the parser read, and must not
    // exceed the line's size, or substr throws.
    const std::string_view text = line.substr(ignored.offset);
    out.Append('"');
    AppendTextColumn(out, text);
    out.Append('"');
    if (const std::string names = NameDeceptiveCharacters(text); !names.empty()) {
        out.Append(" (");
        out.Append(names);
        out.Append(")");
    }
    out.Append(" after the third number");
    if (ignored.after_foreign_decimal_sign) {
        out.Append(ignored.in_exchanged_copy ? " (read from the copy with '.' and ',' exchanged, where it begins "
                                               "with a decimal sign the locale does not use, which ends a number)"
                                             : " (a decimal sign the locale does not use ends a number)");
    }
}

void AppendIgnoredNote(Output &out, std::string_view line, const IgnoredText &ignored) {
    out.Append("ignored: ");
    AppendIgnoredWords(out, line, ignored);
}

// --strict's reason for a valid string whose parse ignored text.
Diagnosis IgnoredTextDiagnosis(std::string_view line, const IgnoredText &ignored) {
    // The words are built in a scratch Output that ends with this function, so the diagnosis takes
    // its own copy of them as a std::string.
    Output words;
    words.Append("the parse ignored ");
    AppendIgnoredWords(words, line, ignored);
    return {Reason::kIgnoredText, static_cast<std::ptrdiff_t>(ignored.offset), std::string(words.View())};
}

// Writes the member in either case, so that each object has the same keys. With a line of 20
// bytes, an offset of 20 gives null, and an offset of 15 gives the last five bytes as a string.
void AppendIgnoredJson(Output &out, std::string_view line, const IgnoredText &ignored) {
    out.Append(",\"ignored\":");
    if (ignored.offset == line.size()) {
        out.Append("null");
    } else {
        AppendJsonString(out, line.substr(ignored.offset));
    }
}

} // namespace

// One string's parse and all that follows from it.
struct StringReporter::Parse {
    // Both members are views of the caller's bytes, not copies, so a Parse must be used up before
    // the line's buffer changes. Add does so, making and writing it in one call.
    explicit Parse(NulTerminated input) : text(input.view()), line(input.line()) {}
    Parse(std::string_view text_read, std::string_view line_shown) : text(text_read), line(line_shown) {}

    std::string_view text; // what the parser reads
    std::string_view line; // what the tool shows: text, and past a NUL the rest of the line
    ParseTrace trace;
    Diagnosis diagnosis;
    IgnoredText ignored;
    // These two are filled in only for --show or the plot, and only when all three numbers were
    // read.
    Chromaticity chromaticity;
    Srgb srgb;

    // The module's verdict.
    bool valid() const { return trace.result == OMBEL_SUCCESS; }
    // The tool's: the module's, and under --strict no text ignored.
    bool passes() const { return valid() && diagnosis.reason == Reason::kNone; }
    // An offset at the line's end is the mark for nothing ignored. Whoever makes a Parse sets it
    // first, so that this holds even when no search for ignored text follows.
    bool ignored_text() const { return ignored.offset != line.size(); }
};

// Report and ReportTooLong both come through here, each with its own way to make a Parse. When
// memory runs out, both outputs are cut back to their marks, so that no half-written line stays,
// and memory_exhausted makes ReportLine return the end, which stops the lines after it. Points are
// not rolled back: AddParse adds them after all its output, so no later append can fail once a
// point is in.
template <typename MakeParse>
void StringReporter::Add(MakeParse make_parse, Batch &batch) const {
    const std::size_t out_mark = batch.out.Mark();
    const std::size_t notes_mark = batch.notes.Mark();
    try {
        // The parse is made inside the try, because building its messages allocates too.
        AddParse(make_parse(), batch);
    } catch (const std::bad_alloc &) {
        batch.out.Truncate(out_mark);
        batch.notes.Truncate(notes_mark);
        batch.memory_exhausted = true;
    }
}

void StringReporter::Report(NulTerminated text, Batch &batch) const {
    Add([this, text] { return ParseString(text); }, batch);
}

void StringReporter::ReportTooLong(const TooLongLine &line, Batch &batch) const {
    Add(
        [&line] {
            Parse parse(line.kept, line.kept);
            parse.ignored.offset = parse.line.size();
            parse.diagnosis = {Reason::kLineTooLong, static_cast<std::ptrdiff_t>(line.limit),
                               "line " + std::to_string(line.number) + " has " + std::to_string(line.length) +
                                   " bytes, more than --max-line-length allows (" + std::to_string(line.limit) +
                                   "): not parsed"};
            // With a small limit, a line can be too long and still be kept whole; then there is
            // nothing to add.
            if (line.kept.size() < line.length) {
                parse.diagnosis.message += ", and only its first " + std::to_string(line.kept.size()) + " bytes shown";
            }
            return parse;
        },
        batch);
}

StringReporter::Parse StringReporter::ParseString(NulTerminated text) const {
    Parse parse(text);
    parse.trace = TraceParse(text.c_str());
    parse.ignored.offset = parse.line.size();
    // A reason is worked out only when a row or a note will show it; otherwise the verdict alone
    // is enough.
    if (!parse.valid() && (options_.rows || ReasonsAsNotes())) {
        parse.diagnosis = Diagnose(text.c_str(), parse.trace);
        // The text stops just before the NUL, so its size is the NUL's offset: with three bytes
        // before it, the message says byte 3.
        if (parse.line.size() != parse.text.size()) {
            parse.diagnosis.message += "; the string ends at a NUL at byte " + std::to_string(parse.text.size());
        }
        if (NamesLines() && parse.trace.all_read()) {
            // Y is out of range, and the canonical form is written all the
            // same, without what was ignored.
            parse.ignored = FindIgnoredText(parse.text.size(), parse.trace);
        }
    } else if (parse.valid() && (options_.rows || options_.strict)) {
        // Past a NUL the parse read nothing: the rest of the line is ignored.
        parse.ignored = FindIgnoredText(parse.text.size(), parse.trace);
        // The diagnosis makes passes() false while valid() stays true, so under --strict a row can
        // say "valid" and still give a reason.
        if (options_.strict && parse.ignored_text()) {
            parse.diagnosis = IgnoredTextDiagnosis(parse.line, parse.ignored);
        }
    }
    // The test is all_read() and not valid(), so a color whose Y is out of range still gets its
    // coordinates and its sRGB value.
    if ((options_.show || options_.plot) && parse.trace.all_read()) {
        const auto &xyz = parse.trace.color.components.XYZ;
        parse.chromaticity = ChromaticityOf(xyz.X, xyz.Y, xyz.Z);
        parse.srgb = SrgbOf(xyz.X, xyz.Y, xyz.Z);
    }
    return parse;
}

void StringReporter::AddParse(const Parse &parse, Batch &batch) const {
    if (!options_.rows) {
        // Standard output carries the plot, or nothing (--quiet).
    } else if (options_.json) {
        PrintJson(batch.out, parse);
    } else if (options_.canonical) {
        // A string whose numbers were not all read writes no line here, so this output can have
        // fewer lines than the input.
        if (parse.trace.all_read()) {
            AppendCanonical(batch.out, parse.trace.color.components.values);
            batch.out.Append('\n');
        }
    } else {
        PrintText(batch.out, parse);
    }
    // ParseString makes its diagnosis under the same ReasonsAsNotes() test, and --strict sets one
    // whenever it turns a string down, so a reason is there to print.
    if (!parse.passes() && ReasonsAsNotes()) {
        batch.notes.Append("ombel-parse: ");
        AppendTextColumn(batch.notes, parse.line);
        batch.notes.Append(": ");
        batch.notes.Append(ReasonCode(parse.diagnosis.reason));
        batch.notes.Append(": ");
        batch.notes.Append(parse.diagnosis.message);
        batch.notes.Append('\n');
    }
    // The canonical form keeps the numbers alone; what else the string had
    // is told, unless --strict's reason just did.
    if (NamesLines() && parse.trace.all_read() && parse.ignored_text() &&
        parse.diagnosis.reason != Reason::kIgnoredText) {
        batch.notes.Append("ombel-parse: ");
        batch.notes.Append(batch.NextStringName());
        batch.notes.Append(": ");
        AppendIgnoredNote(batch.notes, parse.line, parse.ignored);
        batch.notes.Append("; not in the canonical form\n");
    }
    if (options_.plot) {
        AddToPlot(batch, parse);
    }
    // Once one string fails, the batch stays failed, whatever follows.
    batch.all_valid = batch.all_valid && parse.passes();
}

void StringReporter::PrintText(Output &out, const Parse &parse) const {
    const ParseTrace &trace = parse.trace;
    AppendTextColumn(out, parse.line);
    // The Put functions are given no end to check against, so this sum must cover all that is
    // written before Commit: 16 bytes for the verdict (a tab and "invalid" take 8) and the '!',
    // then three numbers and three --show columns, each with its tab. A new column needs its room
    // added here.
    char *p = out.Reserve(16 + 3 * (kNumberRoom + 1) + 3 * (kNumberRoom + 1));
    p = PutText(p, parse.valid() ? "\tvalid" : "\tinvalid");
    for (int i = 0; i < 3; ++i) {
        *p++ = '\t';
        // Asked for each number, so an invalid string still shows those the parse stored, and "-"
        // keeps the other columns in place.
        p = trace.wrote(i) ? PutNumber(p, trace.color.components.values[i]) : PutText(p, "-");
    }
    if (options_.show) {
        const Chromaticity &chromaticity = parse.chromaticity;
        *p++ = '\t';
        p = chromaticity.defined ? PutCoordinate(p, chromaticity.x) : PutText(p, "-");
        *p++ = '\t';
        p = chromaticity.defined ? PutCoordinate(p, chromaticity.y) : PutText(p, "-");
        *p++ = '\t';
        if (parse.srgb.defined) {
            p = PutHex(p, parse.srgb);
            if (!parse.srgb.in_gamut) {
                *p++ = '!';
            }
        } else {
            *p++ = '-';
        }
    }
    out.Commit(p);
    // The swatch appends to the output itself, so it has to wait for Commit. Without an sRGB value
    // the column is empty, but its tab is still written.
    if (options_.show && options_.swatch) {
        out.Append('\t');
        if (parse.srgb.defined) {
            AppendSwatch(out, parse.srgb, options_.true_color);
        }
    }
    out.Append('\t');
    // A reason goes before ignored text, which --strict's reason already quotes. With neither, the
    // last column stays empty.
    if (parse.diagnosis.reason != Reason::kNone) {
        out.Append(ReasonCode(parse.diagnosis.reason));
        out.Append(": ");
        out.Append(parse.diagnosis.message);
    } else if (parse.ignored_text()) {
        AppendIgnoredNote(out, parse.line, parse.ignored);
    }
    out.Append('\n');
}

void StringReporter::PrintJson(Output &out, const Parse &parse) const {
    const ParseTrace &trace = parse.trace;
    out.Append("{\"input\":");
    AppendJsonString(out, parse.line);
    // Each number gets 8 bytes beyond its own room for its key, such as the five of ,"X":, and the
    // 128 cover the fixed members.
    char *p = out.Reserve(128 + 3 * (kNumberRoom + 8) + 2 * (kNumberRoom + 8) + kCanonicalRoom);
    p = PutText(p, parse.valid() ? ",\"result\":1" : ",\"result\":0");
    // Follows the numbers read and not the verdict, so a Y out of range gives result 0 with format
    // 1.
    p = PutText(p, trace.all_read() ? ",\"format\":1,\"aux\":0" : ",\"format\":null,\"aux\":null");
    static const char *const kMembers[] = {",\"X\":", ",\"Y\":", ",\"Z\":"};
    for (int i = 0; i < 3; ++i) {
        p = PutText(p, kMembers[i]);
        p = trace.wrote(i) ? PutJsonNumber(p, trace.color.components.values[i]) : PutText(p, "null");
    }
    if (options_.show) {
        const Chromaticity &chromaticity = parse.chromaticity;
        p = PutText(p, ",\"x\":");
        p = chromaticity.defined ? PutCoordinate(p, chromaticity.x) : PutText(p, "null");
        p = PutText(p, ",\"y\":");
        p = chromaticity.defined ? PutCoordinate(p, chromaticity.y) : PutText(p, "null");
        if (parse.srgb.defined) {
            p = PutText(p, ",\"sRGB\":\"");
            p = PutHex(p, parse.srgb);
            // Both texts begin with the quote that closes the hex string.
            p = PutText(p, parse.srgb.in_gamut ? "\",\"inGamut\":true" : "\",\"inGamut\":false");
        } else {
            p = PutText(p, ",\"sRGB\":null,\"inGamut\":null");
        }
    }
    out.Commit(p);
    if (options_.canonical) {
        if (trace.all_read()) {
            out.Append(",\"canonical\":\"");
            AppendCanonical(out, trace.color.components.values);
            out.Append('"');
        } else {
            out.Append(",\"canonical\":null");
        }
    }
    const Diagnosis &diagnosis = parse.diagnosis;
    // Must write the same bytes as the longer way below, or a line's keys would depend on which
    // way it took.
    if (diagnosis.reason == Reason::kNone && parse.ignored.offset == parse.line.size()) {
        // The common end of a line, in one piece.
        out.Append(",\"ignored\":null,\"reason\":null,\"offset\":null,\"message\":null}\n");
        return;
    }
    AppendIgnoredJson(out, parse.line, parse.ignored);
    if (diagnosis.reason == Reason::kNone) {
        out.Append(",\"reason\":null,\"offset\":null,\"message\":null}\n");
        return;
    }
    // The three fixed pieces take 33 of the 64 bytes, which leaves 31 for the reason code. The
    // message can be of any length, so it is appended only after Commit.
    p = out.Reserve(64 + kNumberRoom);
    p = PutText(p, ",\"reason\":\"");
    p = PutText(p, ReasonCode(diagnosis.reason));
    p = PutText(p, "\",\"offset\":");
    p = diagnosis.offset == Diagnosis::kNoOffset
            ? PutText(p, "null")
            : std::to_chars(p, p + kNumberRoom, static_cast<long long>(diagnosis.offset)).ptr;
    p = PutText(p, ",\"message\":");
    out.Commit(p);
    AppendJsonString(out, diagnosis.message);
    out.Append("}\n");
}

void StringReporter::AddToPlot(Batch &batch, const Parse &parse) const {
    if (!parse.trace.all_read()) {
        // Counted among the lines the plot could not draw.
        batch.points.push_back({0, 0, {}, false, {}});
        batch.points.back().read = false;
        return;
    }
    // The point owns a copy of the start of the line, since it outlives the Parse: 203 bytes of a
    // 500-byte line, all of a 40-byte one. Its verdict is passes(), so text ignored under --strict
    // counts as invalid on the plot too.
    batch.points.push_back({parse.chromaticity.x, parse.chromaticity.y, parse.srgb, parse.passes(),
                            std::string(parse.line.substr(0, kTitleMost + 3))});
    batch.points.back().no_chromaticity = parse.chromaticity.why_undefined;
}

} // namespace ombel::tool
