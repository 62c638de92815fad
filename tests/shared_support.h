// SPDX-License-Identifier: MIT
// What the tests and the fuzzers share: the locales they run under, the
// bits of a double, and text written with a locale's radix.
#ifndef OMBEL_TESTS_SHARED_SUPPORT_H
#define OMBEL_TESTS_SHARED_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <string>

namespace ombel_test {

// The locales the tests and fuzzers run under; the build compiles the UTF-8
// ones into the folder that LOCPATH names.
inline const char *const kLocales[] = {"C", "de_DE.UTF-8", "ps_AF.UTF-8"};

// ps_AF's radix, U+066B ARABIC DECIMAL SEPARATOR.
inline const char kArabicDecimal[] = "\xd9\xab";

inline std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// `text` with each '.' written as `radix`.
inline std::string WithRadix(const std::string &text, const std::string &radix) {
    std::string out;
    for (const char c : text) {
        out += c == '.' ? radix : std::string(1, c);
    }
    return out;
}

} // namespace ombel_test

#endif
