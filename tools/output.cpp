// SPDX-License-Identifier: MIT
// output.cpp - the output buffer and the encoders the writers share.
#include "output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "hex.h"
#include "unicode_names.h"

namespace ombel::tool {

void Output::Grow(std::size_t n) {
    if (send_to_ != nullptr && used_ != 0) {
        sent_ += used_;
        if (send_error_ == 0 && !WriteTo(send_to_)) {
            send_error_ = errno != 0 ? errno : EIO;
        }
        used_ = 0;
        if (buffer_.size() >= n) {
            return;
        }
    }
    buffer_.resize(std::max(2 * buffer_.size(), used_ + n));
}

bool Output::WriteTo(std::FILE *file) {
    const bool written = used_ == 0 || std::fwrite(buffer_.data(), 1, used_, file) == used_;
    used_ = 0;
    return written;
}

namespace {

// The shortest digits that read back as a finite double, d.ddd times ten to
// the `exponent`, as the scientific text in `text` holds them
// ("-1.25e-07"): its first digit, and the others after the point.
struct ShortestDigits {
    bool negative;
    char first;
    std::string_view others; // empty for a single digit
    int exponent;
};

// `text` to `end` holds the shortest scientific text of a double; false for
// infinity and NaN, which have no digits.
bool ReadScientific(const char *text, const char *end, ShortestDigits *digits) {
    const bool negative = text[0] == '-';
    const char *const first = text + (negative ? 1 : 0);
    if (*first < '0' || *first > '9') {
        return false;
    }
    // Two or three exponent digits after 'e' and its sign.
    const char *const e = end[-4] == 'e' ? end - 4 : end - 5;
    int magnitude = 0;
    for (const char *c = e + 2; c != end; ++c) {
        magnitude = 10 * magnitude + (*c - '0');
    }
    // The digits after the point; none for a single digit ("5e-01").
    const char *const after_point = e - first > 1 ? first + 2 : e;
    const std::string_view others(after_point, static_cast<std::size_t>(e - after_point));
    *digits = {negative, *first, others, e[1] == '-' ? -magnitude : magnitude};
    return true;
}

// A few zeros, most often none or one: a call to memset costs more.
char *PutZeros(char *p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        *p++ = '0';
    }
    return p;
}

// Where JSON's writers leave the plain decimal for the power of ten: below
// 1e-6 and from 1e21 on in magnitude.
constexpr int kLeastPlainExponent = -6;
constexpr int kMostPlainExponent = 20;

} // namespace

char *PutNumber(char *p, double value) {
    char text[kNumberRoom];
    const char *const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    ShortestDigits digits{};
    if (!ReadScientific(text, end, &digits)) {
        return PutText(p, std::string_view(text, static_cast<std::size_t>(end - text))); // inf, nan, with a sign
    }
    if (digits.negative) {
        *p++ = '-'; // -0 too, so that it reads back as itself
    }
    const int exponent = digits.exponent;
    if (exponent < kLeastPlainExponent || exponent > kMostPlainExponent) {
        *p++ = digits.first;
        if (!digits.others.empty()) {
            *p++ = '.';
            p = PutText(p, digits.others);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        return std::to_chars(p, p + kNumberRoom, exponent < 0 ? -exponent : exponent).ptr;
    }
    if (exponent < 0) {
        p = PutText(p, "0.");
        p = PutZeros(p, static_cast<std::size_t>(-exponent - 1));
        *p++ = digits.first;
        return PutText(p, digits.others);
    }
    // The digits before the point: the first and `exponent` more, with
    // zeros where the shortest digits end before them (2^60 is
    // 1152921504606847000, which reads back as itself).
    const std::size_t before_point = static_cast<std::size_t>(exponent);
    *p++ = digits.first;
    if (digits.others.size() <= before_point) {
        p = PutText(p, digits.others);
        return PutZeros(p, before_point - digits.others.size());
    }
    p = PutText(p, digits.others.substr(0, before_point));
    *p++ = '.';
    return PutText(p, digits.others.substr(before_point));
}

char *PutWithoutDecimalSign(char *p, double value) {
    char text[kNumberRoom];
    const char *const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    ShortestDigits digits{};
    ReadScientific(text, end, &digits); // a finite value has digits
    if (digits.negative) {
        *p++ = '-';
    }
    *p++ = digits.first;
    p = PutText(p, digits.others);
    *p++ = 'e';
    return std::to_chars(p, p + kNumberRoom, digits.exponent - static_cast<int>(digits.others.size())).ptr;
}

char *PutJsonNumber(char *p, double value) {
    if (std::isnan(value)) {
        return PutText(p, "\"NaN\"");
    }
    if (std::isinf(value)) {
        return PutText(p, value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    }
    return PutNumber(p, value);
}

std::size_t Utf8Sequence(const unsigned char *s, const unsigned char *end, unsigned *code_point) {
    const unsigned char lead = s[0];
    std::size_t length = 0;
    unsigned least = 0;
    unsigned code = 0;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - s) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (s[i] & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    *code_point = code;
    return length;
}

std::size_t Utf8Cut(std::string_view text, std::size_t most) {
    if (text.size() <= most) {
        return text.size();
    }
    const auto *const s = reinterpret_cast<const unsigned char *>(text.data());
    // Only a sequence that starts in the three bytes before the cut can
    // cross it, and it starts at the last of them that continues none.
    for (std::size_t back = 1; back <= 3 && back <= most; ++back) {
        const std::size_t start = most - back;
        if ((s[start] & 0xC0u) != 0x80u) {
            unsigned code = 0;
            const std::size_t length = Utf8Sequence(s + start, s + text.size(), &code);
            return start + length > most ? start : most;
        }
    }
    return most;
}

namespace {

// The C1 controls, U+0080 to U+009F: terminals act on them as they do on
// ESC sequences.
bool IsC1Control(unsigned code) { return code >= 0x80 && code <= 0x9F; }

// Characters a writer shows as escapes though they are UTF-8: those a
// terminal acts on, and those a reader cannot see.
bool ShownEscaped(unsigned code) { return IsC1Control(code) || IsHidden(code); }

// A code point as JSON's "\uXXXX", or past U+FFFF as its two surrogates.
char *PutEscapedCode(char *p, unsigned code) {
    if (code > 0xFFFF) {
        const unsigned offset = code - 0x10000;
        p = PutEscapedCode(p, 0xD800 + (offset >> 10));
        return PutEscapedCode(p, 0xDC00 + (offset & 0x3FF));
    }
    p = PutText(p, "\\u");
    p = PutHexByte(p, static_cast<unsigned char>(code >> 8));
    return PutHexByte(p, static_cast<unsigned char>(code & 0xFF));
}

// A byte as "\xNN", which the text column reads back as that byte.
char *PutEscapedByte(char *p, unsigned char byte) {
    p = PutText(p, "\\x");
    return PutHexByte(p, byte);
}

// Whether a writer escapes '"': JSON does, the text column does not.
enum class Quote : std::uint8_t { kKept, kEscaped };

// Whether every byte is printable ASCII that a writer copies as it is:
// anything but '\\', and '"' where `quote` says so. Nearly every string is;
// written without early exits, so that many bytes can be tested at a time.
bool IsPlainAscii(std::string_view text, Quote quote) {
    const bool quote_escaped = quote == Quote::kEscaped;
    unsigned char special = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool escaped = b < 0x20 || b >= 0x7F || b == '\\' || (quote_escaped && b == '"');
        special |= static_cast<unsigned char>(escaped);
    }
    return special == 0;
}

// Text is escaped in pieces of about this many bytes, so that output sent
// on as it grows never holds all of a long text's escapes.
constexpr std::size_t kPiece = 1 << 16;

// Cut at characters, the pieces escaped one after the other write what the
// whole escaped at once writes.
template <typename Append>
void InPieces(std::string_view text, Append append) {
    while (!text.empty()) {
        const std::size_t cut = Utf8Cut(text, kPiece);
        append(text.substr(0, cut));
        text.remove_prefix(cut);
    }
}

// `text` as a JSON string holds it, without the quotes, from `p`, which has
// room for six bytes ("\u00XX") for each byte of `text`.
char *PutJsonCharacters(char *p, std::string_view text) {
    if (IsPlainAscii(text, Quote::kEscaped)) {
        return PutText(p, text);
    }
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = s + text.size();
    while (s != end) {
        const unsigned char c = *s;
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            *p++ = static_cast<char>(c);
            ++s;
        } else if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
            ++s;
        } else if (c < 0x20 || c == 0x7F) {
            p = PutEscapedCode(p, c);
            ++s;
        } else {
            unsigned code = 0;
            const std::size_t length = Utf8Sequence(s, end, &code);
            if (length == 0) {
                p = PutText(p, "\\ufffd");
                ++s;
            } else if (ShownEscaped(code)) {
                p = PutEscapedCode(p, code);
                s += length;
            } else {
                std::memcpy(p, s, length);
                p += length;
                s += length;
            }
        }
    }
    return p;
}

void AppendTextColumnPiece(Output &out, std::string_view text) {
    if (IsPlainAscii(text, Quote::kKept)) {
        out.Append(text);
        return;
    }
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = s + text.size();
    // At most four output bytes ("\xNN") for each input byte.
    char *p = out.Reserve(text.size() * 4);
    while (s != end) {
        const unsigned char c = *s;
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            *p++ = static_cast<char>(c);
            ++s;
            continue;
        }
        switch (c) {
            case '\t':
                p = PutText(p, "\\t");
                ++s;
                continue;
            case '\n':
                p = PutText(p, "\\n");
                ++s;
                continue;
            case '\r':
                p = PutText(p, "\\r");
                ++s;
                continue;
            case '\\':
                p = PutText(p, "\\\\");
                ++s;
                continue;
            default:
                break;
        }
        unsigned code = 0;
        const std::size_t length = c < 0x80 ? 0 : Utf8Sequence(s, end, &code);
        if (length != 0 && !ShownEscaped(code)) {
            std::memcpy(p, s, length);
            p += length;
            s += length;
        } else {
            // A control character, a hidden one, or a byte outside
            // well-formed UTF-8: each byte of it escaped, so that no terminal
            // acts on it and a reader sees it.
            const auto *const stop = s + (length != 0 ? length : 1);
            while (s != stop) {
                p = PutEscapedByte(p, *s++);
            }
        }
    }
    out.Commit(p);
}

} // namespace

void AppendJsonString(Output &out, std::string_view text) {
    out.Append('"');
    InPieces(text,
             [&out](std::string_view piece) { out.Commit(PutJsonCharacters(out.Reserve(piece.size() * 6), piece)); });
    out.Append('"');
}

void AppendTextColumn(Output &out, std::string_view text) {
    InPieces(text, [&out](std::string_view piece) { AppendTextColumnPiece(out, piece); });
}

std::string EscapedText(std::string_view text) {
    Output out;
    AppendTextColumn(out, text);
    return std::string(out.View());
}

char *PutCoordinate(char *p, double value) {
    const std::chars_format format = std::fabs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::scientific;
    return std::to_chars(p, p + kCoordinateRoom, value, format, 4).ptr;
}

namespace {

// The characters XML 1.0 allows.
bool AllowedInXml(unsigned code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

} // namespace

std::string XmlText(std::string_view text, std::size_t most) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = s + text.size();
    const auto *const stop = s + Utf8Cut(text, most);
    std::string xml;
    while (s < stop) {
        unsigned code = 0;
        const std::size_t length = Utf8Sequence(s, end, &code);
        if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == '\\') {
            // A byte outside UTF-8, a control character (C0, DEL, C1) and
            // the escape's own backslash, as the text column shows them: a
            // reference to a control would show as nothing.
            const std::size_t bytes = length == 0 ? 1 : length;
            xml += EscapedText(std::string_view(reinterpret_cast<const char *>(s), bytes));
            s += bytes;
            continue;
        }
        if (!AllowedInXml(code)) {
            xml += kReplacement;
            s += length;
            continue;
        }
        switch (code) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            default:
                if (IsHidden(code)) {
                    // Visible text: a reference to it would be obeyed.
                    char name[24]; // room for the longest code point, U+10FFFF
                    std::snprintf(name, sizeof name, "&lt;U+%04X&gt;", code);
                    xml += name;
                } else {
                    xml.append(reinterpret_cast<const char *>(s), length);
                }
        }
        s += length;
    }
    if (s != end) {
        xml += "\xE2\x80\xA6";
    }
    return xml;
}

} // namespace ombel::tool
