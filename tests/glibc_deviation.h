// Where the C library's sscanf may read a value part otherwise than POSIX:
// an exponent letter without digits after it ("1e", "0x1p+"), "0x" without
// a hexadecimal digit after it, "nan(", or part of a multi-byte decimal sign.
// Comparisons with sscanf skip such text. The test errs on the side of
// skipping: it looks at every byte, inside numbers or not.
#ifndef OMBEL_TESTS_GLIBC_DEVIATION_H
#define OMBEL_TESTS_GLIBC_DEVIATION_H

#include <string>

namespace ombel_test {

inline bool HasGlibcDeviation(const std::string &text, const std::string &decimal_sign) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto is_hex_digit = [&](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = lower(text[i]);
        if (c == 'e' || c == 'p') {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
                ++j;
            }
            if (j >= text.size() || !is_digit(text[j])) {
                return true;
            }
        }
        if (c == '0' && i + 1 < text.size() && lower(text[i + 1]) == 'x' &&
            (i + 2 >= text.size() || !is_hex_digit(text[i + 2]))) {
            return true;
        }
        if (c == 'n' && i + 3 < text.size() && lower(text[i + 1]) == 'a' && lower(text[i + 2]) == 'n' &&
            text[i + 3] == '(') {
            return true;
        }
        if (decimal_sign.size() > 1 && text[i] == decimal_sign[0] &&
            text.compare(i, decimal_sign.size(), decimal_sign) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace ombel_test

#endif
