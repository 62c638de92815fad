// SPDX-License-Identifier: MIT
// Fuzzes ombel-parse's own code: the text and JSON writers, the escaping,
// the UTF-8 check, the explanation, the canonical form and the plot. Any
// bytes are input lines, reported under one of the locales; the checks are
// what scripts and viewers rely on:
//   - every text line has the same columns, and its first one unescapes to
//     the line;
//   - no text line and no note holds a byte a terminal acts on: a control
//     byte (tab aside), a C1 control, or a byte outside well-formed UTF-8;
//     nor a character a reader cannot see (a format character, a direction
//     control, a zero-width or default-ignorable one, a line or paragraph
//     separator) raw;
//   - every JSON line is strict JSON, an object with the documented members
//     in order, whose "input" is the line with non-UTF-8 bytes as U+FFFD,
//     and holds no control character and no hidden character raw either;
//   - a canonical string reads back as the same numbers (under '.' and ',');
//   - the note on ignored text agrees with a scan of the string;
//   - the SVG is well-formed XML and, as the text, holds no byte a
//     terminal acts on and no hidden character raw, and a marker's title
//     is its string with each hidden character as the text "<U+XXXX>";
//   - the traced parse that the explanation reads gives the result and the
//     record of the descriptor's parse, and its trace names the members the
//     parse wrote.
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "XYZ_trace.h"
#include "diagnosis.h"
#include "fuzz_support.h"
#include "input_reader.h"
#include "parallel_report.h"
#include "plot/plot.h"
#include "scan.h"
#include "unicode_names.h"

namespace {

using ombel_fuzz::Require;

// The lines the tool reports for the input: one a line, without its
// newline or a carriage return before it. The module reads each up to a
// NUL byte in it: `strings` has them so cut.
std::vector<std::string> InputLines(const std::uint8_t *data, std::size_t size, std::vector<std::string> *strings) {
    std::vector<std::string> lines;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t newline = input.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? input.size() : newline;
        if (newline != std::string_view::npos && end > start && input[end - 1] == '\r') {
            --end;
        }
        std::string line(input.substr(start, end - start));
        lines.push_back(line);
        line.resize(std::strlen(line.c_str()));
        strings->push_back(line);
        start = newline == std::string_view::npos ? input.size() : newline + 1;
    }
    return lines;
}

// Runs the tool's reporter over the input as its reader hands lines over.
ombel::tool::Batch ReportAll(const ombel::tool::ReportOptions &options, const std::uint8_t *data, std::size_t size) {
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0'); // the reader keeps a byte free after a chunk
    const ombel::tool::StringReporter reporter(options);
    ombel::tool::Batch batch;
    char *const end = buffer.data() + size;
    for (char *line = buffer.data(); line < end;) {
        line = ombel::tool::ReportLine(reporter, ombel::tool::kDefaultMaxLineLength, line, end, batch);
    }
    return batch;
}

std::vector<std::string> OutputLines(std::string_view output) {
    std::vector<std::string> lines;
    Require(output.empty() || output.back() == '\n', "output ends with a newline");
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t newline = output.find('\n', start);
        lines.emplace_back(output.substr(start, newline - start));
        start = newline + 1;
    }
    return lines;
}

// The length of the well-formed UTF-8 sequence (Unicode's table of
// well-formed byte sequences) that starts at text[i], or 0 where none does.
std::size_t WellFormedLength(const std::string &text, std::size_t i) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    const unsigned char b = s[i];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b < 0x80) {
        length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    }
    bool ok = length != 0 && i + length <= n;
    for (std::size_t k = 1; ok && k < length; ++k) {
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        ok = s[i + k] >= lo && s[i + k] <= hi;
    }
    return ok ? length : 0;
}

// Well-formed UTF-8, or U+FFFD for each byte that does not begin one: what
// JSON input becomes.
std::string ReplaceNonUtf8(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = WellFormedLength(text, i); length != 0) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

bool IsUtf8(const std::string &text) { return ReplaceNonUtf8(text) == text; }

// Whether `text` could drive a terminal it is shown on: a control byte but
// tab, a C1 control (U+0080 to U+009F) or bytes outside UTF-8.
bool DrivesATerminal(std::string_view text) {
    const std::string copy(text);
    if (!IsUtf8(copy)) {
        return true;
    }
    for (std::size_t i = 0; i < copy.size(); ++i) {
        const auto b = static_cast<unsigned char>(copy[i]);
        const bool c1 = b == 0xC2 && i + 1 < copy.size() && static_cast<unsigned char>(copy[i + 1]) <= 0x9F;
        if ((b < 0x20 && b != '\t') || b == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

void AppendUtf8(std::string &out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A strict JSON reader (RFC 8259) for one object whose members are
// scalars, as the tool writes them.
struct JsonMember {
    std::string name;
    char kind;        // 's'tring, 'n'umber, 'b'oolean, 'z' null
    std::string text; // a string's value, or the token
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool ReadObject(std::vector<JsonMember> *members) {
        SkipSpace();
        if (!Take('{')) {
            return false;
        }
        SkipSpace();
        if (Take('}')) {
            return AtEnd();
        }
        for (;;) {
            JsonMember member;
            SkipSpace();
            if (!ReadString(&member.name)) {
                return false;
            }
            SkipSpace();
            if (!Take(':')) {
                return false;
            }
            SkipSpace();
            if (!ReadScalar(&member)) {
                return false;
            }
            members->push_back(member);
            SkipSpace();
            if (Take('}')) {
                return AtEnd();
            }
            if (!Take(',')) {
                return false;
            }
        }
    }

private:
    bool AtEnd() {
        SkipSpace();
        return at_ == text_.size();
    }
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void SkipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    bool Digits() {
        const std::size_t start = at_;
        while (Peek() >= '0' && Peek() <= '9') {
            ++at_;
        }
        return at_ != start;
    }
    bool ReadScalar(JsonMember *member) {
        const std::size_t start = at_;
        if (Peek() == '"') {
            member->kind = 's';
            return ReadString(&member->text);
        }
        for (const char *word : {"true", "false", "null"}) {
            if (text_.substr(at_, std::strlen(word)) == word) {
                at_ += std::strlen(word);
                member->kind = word[0] == 'n' ? 'z' : 'b';
                member->text = word;
                return true;
            }
        }
        member->kind = 'n';
        Take('-');
        if (Take('0')) {
            if (Peek() >= '0' && Peek() <= '9') {
                return false; // no leading zeros
            }
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits()) {
            return false;
        }
        if (Take('e') || Take('E')) {
            if (!Take('+')) {
                Take('-');
            }
            if (!Digits()) {
                return false;
            }
        }
        member->text = std::string(text_.substr(start, at_ - start));
        return true;
    }
    bool Hex4(unsigned *code) {
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            *code = *code * 16 + static_cast<unsigned>(digit);
            ++at_;
        }
        return true;
    }
    bool ReadString(std::string *out) {
        if (!Take('"')) {
            return false;
        }
        std::string raw;
        for (;;) {
            if (at_ == text_.size()) {
                return false;
            }
            const char c = text_[at_++];
            if (c == '"') {
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                raw += c;
                continue;
            }
            const char escape = at_ < text_.size() ? text_[at_++] : '\0';
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    raw += escape;
                    break;
                case 'b':
                    raw += '\b';
                    break;
                case 'f':
                    raw += '\f';
                    break;
                case 'n':
                    raw += '\n';
                    break;
                case 'r':
                    raw += '\r';
                    break;
                case 't':
                    raw += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(&code)) {
                        return false;
                    }
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (!Take('\\') || !Take('u') || !Hex4(&low) || low < 0xDC00 || low > 0xDFFF) {
                            return false;
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(raw, code);
                    break;
                }
                default:
                    return false;
            }
        }
        if (!IsUtf8(raw)) {
            return false;
        }
        *out = raw;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The strings of the XML subset the plot uses: UTF-8 of XML characters.
bool IsXmlChar(unsigned code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool DecodeUtf8(std::string_view text, std::vector<unsigned> *codes) {
    const std::string copy(text);
    if (!IsUtf8(copy)) {
        return false;
    }
    for (std::size_t i = 0; i < copy.size();) {
        const auto b = static_cast<unsigned char>(copy[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unsigned code = length == 1 ? b : length == 2 ? b & 0x1Fu : length == 3 ? b & 0x0Fu : b & 0x07u;
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(copy[i + k]) & 0x3Fu);
        }
        codes->push_back(code);
        i += length;
    }
    return true;
}

// Whether well-formed UTF-8 `text` holds, as it is, a character that a
// reader cannot see where it stands.
bool HoldsAHiddenCharacter(std::string_view text) {
    std::vector<unsigned> codes;
    Require(DecodeUtf8(text, &codes), "the text is UTF-8");
    for (const unsigned code : codes) {
        if (ombel::tool::IsHidden(code)) {
            return true;
        }
    }
    return false;
}

// A checker of well-formed XML for the subset an SVG writer needs: a
// declaration, elements with quoted attributes, character data, the five
// named entities and character references, comments and CDATA sections. It
// rejects what lies outside the subset (a DOCTYPE, for one), so what passes
// is well-formed XML. Gathers the text of every <title> element.
class XmlChecker {
public:
    explicit XmlChecker(std::string_view text) : text_(text) {}

    bool Check(std::vector<std::string> *titles) {
        titles_ = titles;
        std::vector<unsigned> codes;
        if (!DecodeUtf8(text_, &codes)) {
            return false;
        }
        for (const unsigned code : codes) {
            if (!IsXmlChar(code)) {
                return false;
            }
        }
        if (Starts("<?xml")) {
            const std::size_t end = text_.find("?>");
            if (end == std::string_view::npos) {
                return false;
            }
            at_ = end + 2;
        }
        SkipMisc();
        if (!Element()) {
            return false;
        }
        SkipMisc();
        return at_ == text_.size();
    }

private:
    bool Starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) {
            ++at_;
        }
    }
    bool Comment() {
        const std::size_t end = text_.find("--", at_ + 4);
        if (end == std::string_view::npos || text_.substr(end, 3) != "-->") {
            return false;
        }
        at_ = end + 3;
        return true;
    }
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (!Starts("<!--") || !Comment()) {
                return;
            }
        }
    }
    bool Name(std::string *name) {
        const std::size_t start = at_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
            const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!letter && !(other && at_ != start)) {
                break;
            }
            ++at_;
        }
        *name = std::string(text_.substr(start, at_ - start));
        return at_ != start;
    }
    // A reference after '&'; appends what it stands for.
    bool Reference(std::string *out) {
        const std::size_t end = text_.find(';', at_);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view name = text_.substr(at_, end - at_);
        at_ = end + 1;
        static const char *const kNamed[][2] = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
        for (const auto &named : kNamed) {
            if (name == named[0]) {
                *out += named[1];
                return true;
            }
        }
        if (name.size() < 2 || name[0] != '#') {
            return false;
        }
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8) {
            return false;
        }
        unsigned code = 0;
        for (const char c : digits) {
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0) {
                return false;
            }
            code = code * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        }
        if (!IsXmlChar(code)) {
            return false;
        }
        AppendUtf8(*out, code);
        return true;
    }
    bool Attributes(bool *empty) {
        std::vector<std::string> names;
        for (;;) {
            const std::size_t before = at_;
            SkipSpace();
            if (Starts("/>")) {
                at_ += 2;
                *empty = true;
                return true;
            }
            if (Starts(">")) {
                ++at_;
                *empty = false;
                return true;
            }
            std::string name;
            if (at_ == before || !Name(&name)) {
                return false; // attributes are separated by white space
            }
            for (const std::string &seen : names) {
                if (seen == name) {
                    return false;
                }
            }
            names.push_back(name);
            SkipSpace();
            if (!Starts("=")) {
                return false;
            }
            ++at_;
            SkipSpace();
            const char quote = at_ < text_.size() ? text_[at_] : '\0';
            if (quote != '"' && quote != '\'') {
                return false;
            }
            ++at_;
            std::string value;
            while (at_ < text_.size() && text_[at_] != quote) {
                const char c = text_[at_++];
                if (c == '<') {
                    return false;
                }
                if (c == '&' && !Reference(&value)) {
                    return false;
                }
            }
            if (at_ == text_.size()) {
                return false;
            }
            ++at_;
        }
    }
    bool Element() {
        if (!Starts("<")) {
            return false;
        }
        ++at_;
        std::string name;
        bool empty = false;
        if (!Name(&name) || !Attributes(&empty)) {
            return false;
        }
        if (empty) {
            if (name == "title") {
                titles_->emplace_back();
            }
            return true;
        }
        std::string text;
        for (;;) {
            if (at_ == text_.size()) {
                return false;
            }
            if (Starts("</")) {
                at_ += 2;
                std::string closing;
                if (!Name(&closing) || closing != name) {
                    return false;
                }
                SkipSpace();
                if (!Starts(">")) {
                    return false;
                }
                ++at_;
                if (name == "title") {
                    titles_->push_back(text);
                }
                return true;
            }
            if (Starts("<!--")) {
                if (!Comment()) {
                    return false;
                }
            } else if (Starts("<![CDATA[")) {
                const std::size_t end = text_.find("]]>", at_);
                if (end == std::string_view::npos) {
                    return false;
                }
                text += text_.substr(at_ + 9, end - at_ - 9);
                at_ = end + 3;
            } else if (Starts("<")) {
                if (!Element()) {
                    return false;
                }
            } else if (Starts("]]>")) {
                return false;
            } else if (text_[at_] == '&') {
                ++at_;
                if (!Reference(&text)) {
                    return false;
                }
            } else {
                text += text_[at_++];
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<std::string> *titles_ = nullptr;
};

// A color string as a title shows it: each byte that is not part of UTF-8,
// each control character (C0, DEL, C1) and the backslash escaped as the text
// column escapes them (\x7f, \xc2\x9b, \t, \\), U+FFFD for each character
// XML does not allow (U+FFFE and U+FFFF), and each hidden character as the
// text "<U+XXXX>".
std::string AsTitleText(const std::string &text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    char escape[16];
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = WellFormedLength(text, i);
        std::vector<unsigned> codes;
        if (length != 0) {
            DecodeUtf8(std::string_view(text).substr(i, length), &codes);
        }
        const unsigned code = length != 0 ? codes[0] : 0;
        if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
                const auto byte = static_cast<unsigned char>(text[i + k]);
                if (byte == '\t' || byte == '\n' || byte == '\r') {
                    out += byte == '\t' ? "\\t" : byte == '\n' ? "\\n" : "\\r";
                } else {
                    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                    out += escape;
                }
            }
        } else if (code == '\\') {
            out += "\\\\";
        } else if (!IsXmlChar(code)) {
            out += kReplacement;
        } else if (ombel::tool::IsHidden(code)) {
            std::snprintf(escape, sizeof escape, "<U+%04X>", code);
            out += escape;
        } else {
            out.append(text, i, length);
        }
        i += length == 0 ? 1 : length;
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// An arrow's title ends with its colors' verdicts: ": valid", ": all
// invalid", ": 2 of 5 invalid" and the like.
bool EndsWithVerdicts(const std::string &title, std::size_t *start) {
    const std::size_t colon = title.rfind(": ");
    if (colon == std::string::npos) {
        return false;
    }
    const std::string verdicts = title.substr(colon + 2);
    static const char *const kWhole[] = {"valid", "invalid", "all valid", "all invalid"};
    bool known = std::find(std::begin(kWhole), std::end(kWhole), verdicts) != std::end(kWhole);
    unsigned invalid = 0;
    unsigned count = 0;
    int used = 0;
    if (!known && std::sscanf(verdicts.c_str(), "%u of %u invalid%n", &invalid, &count, &used) == 2 &&
        static_cast<std::size_t>(used) == verdicts.size()) {
        known = 0 < invalid && invalid < count;
    }
    *start = colon;
    return known;
}

// Whether `title`, its count of more colors taken off, is one of the
// plotted strings, whole or cut.
bool NamesAPlottedString(std::string title, const std::vector<std::string> &plotted) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    const std::size_t more = title.rfind(" and ");
    if (more != std::string::npos && title.size() > more + 5 && title.compare(title.size() - 5, 5, " more") == 0) {
        title.resize(more);
    }
    const bool cut = title.size() >= kEllipsis.size() &&
                     title.compare(title.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0;
    if (cut) {
        title.resize(title.size() - kEllipsis.size());
    }
    for (const std::string &text : plotted) {
        const std::string characters = AsTitleText(text);
        if (cut ? StartsWith(characters, title) && title.size() < characters.size() : title == characters) {
            return true;
        }
    }
    return false;
}

// Each <title> names what its marker or cell stands for: a density cell
// its count ("12 colors"), a marker one of the plotted strings, cut with
// U+2026 where long, and "and N more" where it stands for more; an arrow,
// its colors' verdicts after that.
void CheckMarkerTitles(const std::vector<std::string> &titles, const std::vector<std::string> &plotted) {
    for (const std::string &title : titles) {
        if (!title.empty() && title[0] >= '0' && title[0] <= '9') {
            continue; // a density cell
        }
        // A color string may itself end as an arrow's verdicts do.
        std::size_t verdicts = 0;
        const bool known =
            NamesAPlottedString(title, plotted) ||
            (EndsWithVerdicts(title, &verdicts) && NamesAPlottedString(title.substr(0, verdicts), plotted));
        Require(known, "a marker's title is its color string, cut or with a count, or a cell's count");
    }
}

std::string Unescape(std::string_view column) {
    std::string out;
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (column[i] != '\\') {
            out += column[i];
            continue;
        }
        Require(i + 1 < column.size(), "a backslash starts an escape");
        const char c = column[++i];
        if (c == 'x') {
            Require(i + 2 < column.size(), "\\x has two hexadecimal digits");
            const std::string digits(column.substr(i + 1, 2));
            Require(digits.find_first_not_of("0123456789abcdef") == std::string::npos,
                    "\\x has two lower-case hexadecimal digits");
            out += static_cast<char>(std::strtoul(digits.c_str(), nullptr, 16));
            i += 2;
            continue;
        }
        Require(c == 't' || c == 'n' || c == 'r' || c == '\\', "only \\t, \\n, \\r, \\\\ and \\xNN are escapes");
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : '\\';
    }
    return out;
}

std::size_t Count(std::string_view text, char c) {
    std::size_t n = 0;
    for (const char b : text) {
        n += b == c ? 1 : 0;
    }
    return n;
}

void CheckText(const std::vector<std::string> &inputs, const std::uint8_t *data, std::size_t size, bool show,
               bool color) {
    ombel::tool::ReportOptions options;
    options.show = show;
    options.swatch = color;
    const ombel::tool::Batch batch = ReportAll(options, data, size);
    const std::vector<std::string> lines = OutputLines(batch.out.View());
    Require(lines.size() == inputs.size(), "a text line for each input line");
    const std::size_t columns = 6 + (show ? 3 : 0) + (show && color ? 1 : 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Require(Count(lines[i], '\t') == columns - 1, "every text line has the same columns");
        Require(lines[i].find('\r') == std::string::npos, "no carriage return ends a line early");
        Require(Unescape(lines[i].substr(0, lines[i].find('\t'))) == inputs[i], "the first column is the line");
        std::string shown = lines[i];
        if (show && color) {
            // The swatch, the tool's own escape sequence, is the ninth column.
            std::size_t start = 0;
            for (int tab = 0; tab < 8; ++tab) {
                start = shown.find('\t', start) + 1;
            }
            shown.erase(start, shown.find('\t', start) - start);
        }
        Require(!DrivesATerminal(shown), "no text line holds a byte a terminal acts on");
        Require(!HoldsAHiddenCharacter(shown), "no text line holds a hidden character raw");
    }
}

// The ignored text as a scan of the string itself, then of its exchanged
// copy, finds it: what the tool's shortcut for plain numbers must agree
// with.
std::size_t IgnoredByScan(const std::string &spec) {
    const std::size_t colon = spec.find(':');
    double unused[3];
    ombel::platform::TripleScanEnd end{};
    if (ombel::platform::ScanSlashedTriple(spec.c_str() + colon + 1, &unused[0], &unused[1], &unused[2], &end) == 3) {
        return static_cast<std::size_t>(end.at - spec.c_str());
    }
    std::string copy = spec;
    for (char &c : copy) {
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    }
    Require(ombel::platform::ScanSlashedTriple(copy.c_str() + colon + 1, &unused[0], &unused[1], &unused[2], &end) == 3,
            "a valid string's numbers scan from it or its copy");
    return static_cast<std::size_t>(end.at - copy.c_str());
}

// The notes on standard error, as --canonical writes them, in input order:
// each invalid string's reason, and for each string whose numbers were read
// and whose parse ignored text, by its line, what the canonical form drops;
// each on its line and safe on a terminal. Under --strict, a string passes
// only when valid with nothing ignored.
void CheckNotes(const std::vector<std::string> &inputs, const std::vector<std::string> &strings,
                const std::uint8_t *data, std::size_t size) {
    ombel::tool::ReportOptions options;
    options.canonical = true;
    const ombel::tool::Batch batch = ReportAll(options, data, size);
    const std::vector<std::string> notes = OutputLines(batch.notes.View());
    const std::string dropped_end = "; not in the canonical form";
    std::size_t next = 0;
    bool all_pass = true;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        OmbelColor color{};
        const bool valid = OmbelCIEXYZColorSpace.parse(strings[i].c_str(), &color) == OMBEL_SUCCESS;
        if (!valid) {
            Require(next < notes.size(), "a note for each invalid string");
            ++next;
        }
        // The record's format is written once all three numbers are read.
        const bool ignored = color.format == 1 && IgnoredByScan(strings[i]) != inputs[i].size();
        if (ignored) {
            const std::string named = "ombel-parse: line " + std::to_string(i + 1) + ": ignored: \"";
            Require(
                next < notes.size() && notes[next].compare(0, named.size(), named) == 0 &&
                    notes[next].size() >= dropped_end.size() &&
                    notes[next].compare(notes[next].size() - dropped_end.size(), dropped_end.size(), dropped_end) == 0,
                "what the canonical form drops is told by line, in order");
            ++next;
        }
        all_pass = all_pass && valid && !ignored;
    }
    Require(next == notes.size(), "no note but those");
    for (const std::string &note : notes) {
        Require(!DrivesATerminal(note), "no note holds a byte a terminal acts on");
        Require(!HoldsAHiddenCharacter(note), "no note holds a hidden character raw");
    }
    options.canonical = false;
    options.strict = true;
    Require(ReportAll(options, data, size).all_valid == all_pass,
            "under --strict a string passes when valid with nothing ignored");
}

const char *const kJsonMembers[] = {"input", "result",  "format",    "aux",     "X",      "Y",      "Z",      "x", "y",
                                    "sRGB",  "inGamut", "canonical", "ignored", "reason", "offset", "message"};

bool IsShowMember(std::string_view name) { return name == "x" || name == "y" || name == "sRGB" || name == "inGamut"; }

// A reason that points at a character above ASCII names it by its code
// point, whatever else it says of it.
void RequireCharacterNamed(const std::string &spec, const JsonMember &offset, const JsonMember &message) {
    if (offset.kind != 'n') {
        return;
    }
    const std::size_t at = std::stoul(offset.text);
    Require(at <= spec.size(), "the offset lies in the string");
    const auto *const s = reinterpret_cast<const unsigned char *>(spec.c_str()) + at;
    unsigned code = 0;
    if (*s < 0x80 || ombel::tool::Utf8Sequence(s, s + std::strlen(spec.c_str() + at), &code) == 0) {
        return;
    }
    char point[16];
    std::snprintf(point, sizeof point, "U+%04X", code);
    Require(message.kind == 's' && message.text.find(point) != std::string::npos,
            "a reason names the character it points at");
}

void CheckJson(const std::vector<std::string> &inputs, const std::vector<std::string> &strings,
               const std::uint8_t *data, std::size_t size, bool show, bool canonical_reads_back) {
    ombel::tool::ReportOptions options;
    options.json = true;
    options.show = show;
    options.canonical = true;
    const ombel::tool::Batch batch = ReportAll(options, data, size);
    const std::vector<std::string> lines = OutputLines(batch.out.View());
    Require(lines.size() == inputs.size(), "a JSON line for each input line");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<JsonMember> members;
        Require(JsonReader(lines[i]).ReadObject(&members), "each line is one strict JSON object");
        std::vector<std::string> expected;
        for (const char *name : kJsonMembers) {
            if (show || !IsShowMember(name)) {
                expected.emplace_back(name);
            }
        }
        Require(members.size() == expected.size(), "the documented members");
        for (std::size_t m = 0; m < members.size(); ++m) {
            Require(members[m].name == expected[m], "the documented members, in order");
        }
        Require(members[0].kind == 's' && members[0].text == ReplaceNonUtf8(inputs[i]),
                "input is the line, with U+FFFD for bytes that are not UTF-8");
        Require(!DrivesATerminal(lines[i]), "no JSON line holds a control character raw");
        Require(!HoldsAHiddenCharacter(lines[i]), "no JSON line holds a hidden character raw");
        Require(members[1].kind == 'n' && (members[1].text == "0" || members[1].text == "1"), "result is 0 or 1");
        const ombel::tool::ParseTrace trace = ombel::tool::TraceParse(strings[i].c_str());
        const JsonMember &canonical = members[expected.size() - 5];
        Require((canonical.kind == 's') == trace.all_read(), "a canonical string where the numbers were read");
        if (canonical.kind == 's' && canonical_reads_back) {
            OmbelColor color{};
            OmbelCIEXYZColorSpace.parse(canonical.text.c_str(), &color);
            for (int k = 0; k < 3; ++k) {
                const double a = color.components.values[k];
                const double b = trace.color.components.values[k];
                Require(color.format == OMBEL_FORMAT_CIEXYZ &&
                            (std::isnan(a) ? std::isnan(b) && std::signbit(a) == std::signbit(b)
                                           : std::memcmp(&a, &b, sizeof a) == 0),
                        "the canonical string reads back as the same numbers");
            }
        }
        const JsonMember &ignored = members[expected.size() - 4];
        if (trace.result == OMBEL_SUCCESS) {
            // Past a NUL, the rest of the line is ignored too.
            const std::size_t offset = IgnoredByScan(strings[i]);
            Require(offset == inputs[i].size()
                        ? ignored.kind == 'z'
                        : ignored.kind == 's' && ignored.text == ReplaceNonUtf8(inputs[i].substr(offset)),
                    "the ignored text is what a scan leaves after the third number");
        } else {
            Require(ignored.kind == 'z', "an invalid string has no ignored text");
            RequireCharacterNamed(strings[i], members[expected.size() - 2], members.back());
        }
    }
}

void CheckPlot(const std::vector<std::string> &inputs, const std::uint8_t *data, std::size_t size) {
    ombel::tool::ReportOptions options;
    options.rows = false;
    options.plot = true;
    const ombel::tool::Batch batch = ReportAll(options, data, size);
    Require(batch.out.View().empty(), "no lines where standard output carries the plot");
    char *svg = nullptr;
    std::size_t svg_size = 0;
    ombel::tool::Plot plot;
    for (const ombel::tool::PlotPoint &point : batch.points) {
        plot.Add(point);
    }
    std::FILE *file = open_memstream(&svg, &svg_size);
    Require(file != nullptr && plot.Write(file), "the plot is written");
    std::fclose(file);
    std::vector<std::string> titles;
    const std::string_view document(svg, svg_size);
    for (std::size_t start = 0; start < document.size();) {
        const std::size_t newline = std::min(document.find('\n', start), document.size());
        const std::string_view line = document.substr(start, newline - start);
        Require(!DrivesATerminal(line),
                "the SVG, which --plot - may send to a terminal, holds no byte a terminal acts on");
        Require(!HoldsAHiddenCharacter(line), "the SVG holds no hidden character raw");
        start = newline + 1;
    }
    const bool well_formed = XmlChecker(document).Check(&titles);
    std::free(svg);
    Require(well_formed, "the SVG is well-formed XML");
    CheckMarkerTitles(titles, inputs);
}

// A record whose every byte is `marker`, so that a member the parse did
// not write still holds it.
OmbelColor MarkedColor(unsigned char marker) {
    OmbelColor color;
    std::memset(&color, marker, sizeof color);
    return color;
}

void CheckTracedParse(const std::vector<std::string> &strings) {
    for (const std::string &input : strings) {
        const OmbelColor before = MarkedColor(0xA5);
        OmbelColor parsed = before;
        OmbelColor traced = before;
        ombel::xyz::Trace trace;
        const int result = OmbelCIEXYZColorSpace.parse(input.c_str(), &parsed);
        Require(ombel::xyz::ParseWithTrace(input.c_str(), &traced, &trace) == result,
                "the traced parse gives the descriptor's result");
        Require(std::memcmp(&parsed, &traced, sizeof parsed) == 0, "the traced parse leaves the descriptor's record");
        for (int i = 0; i < 3; ++i) {
            const bool untouched =
                std::memcmp(&traced.components.values[i], &before.components.values[i], sizeof(double)) == 0;
            // A scan may write the marker's own bits; it never holds them
            // for a member the trace says no scan wrote.
            Require(untouched || trace.WrittenBy(i) != ombel::xyz::Scan::kNone,
                    "a member the trace says no scan wrote is untouched");
        }
        Require((trace.numbers != ombel::xyz::Scan::kNone) == (traced.format == OMBEL_FORMAT_CIEXYZ),
                "format is written exactly when a scan read all three numbers");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the locale and the options.
    const int choice = data[0];
    const int locale_index = choice % ombel_fuzz::kLocaleCount;
    const bool show = (choice & 0x10) != 0;
    const bool color = (choice & 0x20) != 0;
    ++data;
    --size;
    const locale_t previous = uselocale(ombel_fuzz::Locales()[locale_index]);
    std::vector<std::string> strings;
    const std::vector<std::string> inputs = InputLines(data, size, &strings);
    CheckText(inputs, data, size, show, color);
    CheckNotes(inputs, strings, data, size);
    // Canonical strings use '.', which a locale with another decimal sign
    // does not read.
    CheckJson(inputs, strings, data, size, show, locale_index != 2);
    CheckPlot(inputs, data, size);
    CheckTracedParse(strings);
    uselocale(previous);
    return 0;
}
