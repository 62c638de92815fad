// SPDX-License-Identifier: MIT
// string_report.h - what ombel-parse prints for one string: its line of text
// columns, its JSON object or its canonical form, the notes for standard
// error, and its point on the plot.
#ifndef OMBEL_TOOLS_STRING_REPORT_H
#define OMBEL_TOOLS_STRING_REPORT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ombel.h"
#include "output.h"
#include "plot/point.h"

namespace ombel::tool {

// Text that a NUL byte ends, as the parser and the explanation read it,
// and the line it came from, which may go on after a NUL.
class NulTerminated {
public:
    explicit NulTerminated(const char *text) : text_(text), size_(std::strlen(text)), line_size_(size_) {}
    // A line of `line_size` bytes with a NUL after them.
    NulTerminated(const char *line, std::size_t line_size)
        : text_(line), size_(std::strlen(line)), line_size_(line_size) {}

    const char *c_str() const { return text_; }
    std::string_view view() const { return {text_, size_}; }
    // The whole line, NUL bytes and what follows them included.
    std::string_view line() const { return {text_, line_size_}; }

private:
    const char *text_;
    std::size_t size_;
    std::size_t line_size_;
};

struct ReportOptions {
    bool json = false;       // JSON Lines rather than text columns
    bool canonical = false;  // canonical strings alone; with json, a "canonical" member
    bool rows = true;        // a row for each string; false when standard output carries the plot, or nothing
    bool show = false;       // chromaticity and sRGB
    bool swatch = false;     // with show and text, a swatch column
    bool true_color = false; // swatches in 24-bit color rather than the 256-color palette
    bool plot = false;       // gather the plot's points
    bool quiet = false;      // no lines and no notes: the verdicts alone
    bool strict = false;     // a valid string whose parse ignored text does not pass
};

// What a run of strings produced: their output, what goes to standard
// error, the colors for the plot, and whether all were valid.
struct Batch {
    Output out;
    Output notes;
    std::vector<PlotPoint> points;
    bool all_valid = true;
    std::size_t lines = 0; // the lines of input reported, for ReportLine
    // A string could not be reported for want of memory; the batch holds
    // what came before it, and nothing of it.
    bool memory_exhausted = false;
    // Where the next string comes from, for a note that names it: the COLOR
    // argument of that number (from 1), or, when 0, the line first_line +
    // lines of standard input. Clear keeps both: their owner sets them.
    std::size_t argument = 0;
    std::uint64_t first_line = 1;

    // "COLOR 2" or "line 7", as the tool's messages name them.
    std::string NextStringName() const {
        return argument != 0 ? "COLOR " + std::to_string(argument) : "line " + std::to_string(first_line + lines);
    }

    // Empties the batch for the strings after it; its buffers keep their
    // room, and the file they are sent to.
    void Clear() {
        out.Clear();
        notes.Clear();
        points.clear();
        all_valid = true;
        lines = 0;
        memory_exhausted = false;
    }
};

// What is kept of a line of standard input longer than the tool holds.
struct TooLongLine {
    std::string_view kept;    // its first bytes
    std::uint64_t length = 0; // without its newline and a carriage return before it
    std::uint64_t number = 0; // of the line in standard input, from 1
    std::uint64_t limit = 0;  // the most a line may have
};

class StringReporter {
public:
    explicit StringReporter(const ReportOptions &options) : options_(options) {}

    // Parses one string and adds what it gives to the batch, or, when
    // memory runs out, nothing but batch.memory_exhausted. Safe to call from
    // several threads, each with its own batch.
    void Report(NulTerminated text, Batch &batch) const;

    // Reports a line too long as invalid, reason line-too-long, showing what
    // was kept of it; like Report otherwise.
    void ReportTooLong(const TooLongLine &line, Batch &batch) const;

    // Whether each invalid string's reason goes to standard error, because
    // standard output does not carry the text or JSON lines.
    bool ReasonsAsNotes() const {
        return !options_.quiet && (!options_.rows || (options_.canonical && !options_.json));
    }

    // Whether a note may name a string by its line, which the batches'
    // first_line must then give: the canonical form says on standard error
    // what it drops.
    bool NamesLines() const { return options_.rows && options_.canonical && !options_.json; }

private:
    struct Parse;
    // Adds what is asked of the parse to the batch, or throws bad_alloc.
    template <typename MakeParse>
    void Add(MakeParse make_parse, Batch &batch) const;
    Parse ParseString(NulTerminated text) const;
    void AddParse(const Parse &parse, Batch &batch) const;
    void PrintText(Output &out, const Parse &parse) const;
    void PrintJson(Output &out, const Parse &parse) const;
    void AddToPlot(Batch &batch, const Parse &parse) const;

    ReportOptions options_;
};

} // namespace ombel::tool

#endif
