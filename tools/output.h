// SPDX-License-Identifier: MIT
// output.h - the tool's output: a growing buffer written in large blocks,
// numbers as JSON writes them, JSON strings of any bytes, the escaping that
// keeps a text column on its line, chromaticity coordinates, and XML text
// for the plot.
#ifndef OMBEL_TOOLS_OUTPUT_H
#define OMBEL_TOOLS_OUTPUT_H

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ombel::tool {

// Output gathered in memory and written in large blocks: millions of short
// lines cost one write each otherwise.
class Output {
public:
    // Room for at least n more bytes; hand back the end with Commit.
    char *Reserve(std::size_t n) {
        if (buffer_.size() - used_ < n) {
            Grow(n);
        }
        return buffer_.data() + used_;
    }
    void Commit(const char *end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    void Append(const char *data, std::size_t n) {
        char *p = Reserve(n);
        std::memcpy(p, data, n);
        Commit(p + n);
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Append(char c) { Append(&c, 1); }

    std::string_view View() const { return {buffer_.data(), used_}; }
    void Clear() { used_ = 0; }
    // Where the output stands, counting what SendTo has written on.
    std::size_t Mark() const { return sent_ + used_; }
    // Drops what was appended after `mark`. Of a part that already went out
    // only the rest is dropped: a row cut short, never bytes of its middle.
    void Truncate(std::size_t mark) { used_ = mark >= sent_ ? std::min(used_, mark - sent_) : 0; }

    // Writes and empties the buffer; false when the write fails, with errno
    // telling why.
    bool WriteTo(std::FILE *file);

    // From now on, what the buffer holds is written to `file` whenever the
    // buffer would grow, rather than kept: for output that nothing waits
    // before.
    void SendTo(std::FILE *file) { send_to_ = file; }
    // The errno of the first write of SendTo that failed, or 0; after it,
    // the output is dropped.
    int send_error() const { return send_error_; }

private:
    void Grow(std::size_t n);

    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t used_ = 0;
    std::size_t sent_ = 0; // bytes written on by SendTo
    std::FILE *send_to_ = nullptr;
    int send_error_ = 0;
};

// The most any Put* below writes for one number.
constexpr std::size_t kNumberRoom = 32;

inline char *PutText(char *p, std::string_view text) {
    if (text.empty()) {
        return p; // an empty view may hold no pointer, which memcpy must not get
    }
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// A number as JSON's writers write it, which reads back as the same double:
// its shortest digits that do, with '.' as the decimal sign whatever the
// locale, plain from 1e-6 up to below 1e21 in magnitude (0.001, 1500,
// 1152921504606847000 for 2^60) and as a power of ten beyond (1e-7,
// 1.5e-7, 1e+21), except that -0 keeps its sign; "inf", "-inf", "nan" and
// "-nan" for the values that have no digits. The text and JSON columns, the
// messages and the canonical form all write numbers so.
char *PutNumber(char *p, double value);

// `value`, finite, without a decimal sign: its shortest digits as a whole
// number, then the exponent that puts the sign back (0.75 becomes "75e-2").
char *PutWithoutDecimalSign(char *p, double value);

// JSON has no token for the non-finite values; they become the strings
// "NaN", "Infinity" and "-Infinity".
char *PutJsonNumber(char *p, double value);

// Length of the well-formed UTF-8 sequence that starts at s and ends by
// `end` (1 for ASCII), with its code point in *code_point; 0 when there is
// none.
std::size_t Utf8Sequence(const unsigned char *s, const unsigned char *end, unsigned *code_point);

// How much of `text` to keep for at most `most` bytes without splitting a
// character: all of it when it fits; else `most`, or less to keep out a
// well-formed UTF-8 sequence that the cut would split. A byte outside UTF-8
// is a character of its own. Every writer cuts text so.
std::size_t Utf8Cut(std::string_view text, std::size_t most);

// A quoted JSON string of any bytes; bytes that are not UTF-8 become U+FFFD,
// the control characters (C0, DEL and C1) \u00XX, and the hidden characters
// (unicode_names.h) \uXXXX, past U+FFFF as two surrogates.
void AppendJsonString(Output &out, std::string_view text);

// `text` as one tab-separated column that no terminal acts on: tab, newline,
// carriage return and backslash become \t, \n, \r and \\; every other
// control byte (C0, DEL), each byte of a C1 control (U+0080 to U+009F) or of
// a hidden character (unicode_names.h: U+200B is \xe2\x80\x8b), and
// each byte outside well-formed UTF-8 becomes \xNN; printable ASCII and the
// rest of UTF-8 stay as they are. Reading the escapes back gives `text`.
void AppendTextColumn(Output &out, std::string_view text);

// `text` escaped as AppendTextColumn does, for a message.
std::string EscapedText(std::string_view text);

// A chromaticity coordinate to four decimals, with '.' in any locale; from
// 1e15 on in magnitude, where a double holds no four decimals, as a power
// of ten with four decimals (1.2346e+20). Writes at most kCoordinateRoom bytes
// from `p`, without a NUL; returns the end.
constexpr std::size_t kCoordinateRoom = 24;
char *PutCoordinate(char *p, double value);

// `text` as the content of an XML element: '&', '<' and '>' escaped, tab,
// newline and carriage return as character references, a hidden character
// as the visible text "<U+200B>", and U+FFFD for each byte that is not part
// of UTF-8 and for each character XML does not allow; cut as Utf8Cut cuts
// it for `most` bytes, with U+2026 after a cut.
std::string XmlText(std::string_view text, std::size_t most);

} // namespace ombel::tool

#endif
