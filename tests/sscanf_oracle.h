// SPDX-License-Identifier: MIT
// The C library's sscanf as the oracle for the scanner, where it reads as
// POSIX does.
//
// Where the C library's sscanf may read a value part otherwise than POSIX:
// an exponent letter without digits after it ("1e", "0x1p+"), "0x" without
// a hexadecimal digit after it, "nan(", or part of a multi-byte decimal sign.
// Comparisons with sscanf skip such text. The test errs on the side of
// skipping: it looks at every byte, inside numbers or not.
#ifndef OMBEL_TESTS_SSCANF_ORACLE_H
#define OMBEL_TESTS_SSCANF_ORACLE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "scan.h"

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

// What one reading of "%lf/%lf/%lf" gives: the count and the three members,
// which start out as -1, -2 and -3.
struct TripleReading {
    int count = 0;
    double members[3] = {-1.0, -2.0, -3.0};

    bool operator==(const TripleReading &other) const {
        return count == other.count && std::memcmp(members, other.members, sizeof members) == 0;
    }
};

inline TripleReading ReadWithSscanf(const std::string &text) {
    TripleReading reading;
    reading.count =
        std::sscanf(text.c_str(), "%lf/%lf/%lf", &reading.members[0], &reading.members[1], &reading.members[2]);
    if (reading.count == EOF) {
        reading.count = 0; // an input failure before the first conversion
    }
    return reading;
}

inline TripleReading ReadWithScanner(const std::string &text) {
    TripleReading reading;
    reading.count =
        ombel::platform::ScanSlashedTriple(text.c_str(), &reading.members[0], &reading.members[1], &reading.members[2]);
    return reading;
}

} // namespace ombel_test

#endif
