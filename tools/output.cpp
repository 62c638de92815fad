// SPDX-License-Identifier: MIT
// output.cpp - the output buffer and the encoders the writers share.
#include "output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hex_digits.h"

namespace ombel::tool {

void Output::Grow(std::size_t n) { buffer_.resize(std::max(2 * buffer_.size(), used_ + n)); }

bool Output::WriteTo(std::FILE *file) {
    const bool written = used_ == 0 || std::fwrite(buffer_.data(), 1, used_, file) == used_;
    used_ = 0;
    return written;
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

namespace {

// Whether every byte is printable ASCII other than '"' and '\\', which a JSON
// string holds as they are. Written without early exits, so that an
// optimizing compiler tests many bytes at a time.
bool IsPlainJson(std::string_view text) {
    unsigned char special = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool escaped = b < 0x20 || b >= 0x7F || b == '"' || b == '\\';
        special |= static_cast<unsigned char>(escaped);
    }
    return special == 0;
}

} // namespace

void AppendJsonString(Output &out, std::string_view text) {
    if (IsPlainJson(text)) {
        char *p = out.Reserve(text.size() + 2);
        *p++ = '"';
        p = PutText(p, text);
        *p++ = '"';
        out.Commit(p);
        return;
    }
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = s + text.size();
    // At most six output bytes ("\u00XX") for each input byte.
    char *p = out.Reserve(text.size() * 6 + 2);
    *p++ = '"';
    while (s != end) {
        const unsigned char c = *s;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *p++ = static_cast<char>(c);
            ++s;
        } else if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
            ++s;
        } else if (c < 0x20) {
            p = PutText(p, "\\u00");
            *p++ = kHexDigits[c >> 4];
            *p++ = kHexDigits[c & 0xF];
            ++s;
        } else {
            unsigned code = 0;
            const std::size_t length = Utf8Sequence(s, end, &code);
            if (length != 0) {
                std::memcpy(p, s, length);
                p += length;
                s += length;
            } else {
                p = PutText(p, "\\ufffd");
                ++s;
            }
        }
    }
    *p++ = '"';
    out.Commit(p);
}

void AppendTextColumn(Output &out, std::string_view text) {
    // Nearly every string has nothing to escape: one test of all its bytes,
    // written without early exits so that an optimizing compiler tests many
    // at a time, then one copy.
    unsigned char escapes = 0;
    for (const char c : text) {
        const bool escaped = c == '\t' || c == '\n' || c == '\r' || c == '\\';
        escapes |= static_cast<unsigned char>(escaped);
    }
    if (escapes == 0) {
        out.Append(text);
        return;
    }
    // At most two output bytes for each input byte.
    char *p = out.Reserve(text.size() * 2);
    for (const char c : text) {
        switch (c) {
            case '\t':
                p = PutText(p, "\\t");
                break;
            case '\n':
                p = PutText(p, "\\n");
                break;
            case '\r':
                p = PutText(p, "\\r");
                break;
            case '\\':
                p = PutText(p, "\\\\");
                break;
            default:
                *p++ = c;
        }
    }
    out.Commit(p);
}

} // namespace ombel::tool
