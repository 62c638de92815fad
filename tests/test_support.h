// SPDX-License-Identifier: MIT
// Helpers shared by the tests: real locales for the calling thread, color
// strings built on the framework's prefix, and records with recognizable
// contents.
#ifndef OMBEL_TESTS_TEST_SUPPORT_H
#define OMBEL_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ombel.h"
#include "scoped_locale.h"
#include "shared_support.h"

namespace ombel_test {

// The framework's prefix followed by `rest`.
inline std::string Spec(const std::string &rest) { return std::string(_OmbelCIEXYZ_prefix) + rest; }

// A record whose every member holds a value no parse produces by accident.
inline OmbelColor SentinelColor() {
    OmbelColor color;
    color.components.values[0] = -101.5;
    color.components.values[1] = -102.5;
    color.components.values[2] = -103.5;
    color.components.values[3] = -104.5;
    color.aux = 0xA5A5A5A5u;
    color.format = 77;
    return color;
}

inline bool SameBytes(const OmbelColor &a, const OmbelColor &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fourth component, read through the bytes: a CIE XYZ parse writes only
// the XYZ view of the union.
inline double FourthComponent(const OmbelColor &color) {
    double value;
    std::memcpy(&value, reinterpret_cast<const char *>(&color) + 3 * sizeof(double), sizeof value);
    return value;
}

// The name of a parameterised test's case, for INSTANTIATE_TEST_SUITE_P:
// its place in the table, then the words of the case as printed, joined by
// '_' (a test name holds only ASCII letters, digits and '_'), cut short.
// Readable and the same from build to build; the place keeps names unique
// where printed cases differ only in other characters.
struct CaseName {
    static bool IsWordCharacter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param> &info) const {
        constexpr std::size_t kLongest = 64;
        std::string name = std::to_string(info.index);
        bool in_word = false;
        for (const char c : testing::PrintToString(info.param)) {
            if (name.size() >= kLongest) {
                break;
            }
            const bool word_character = IsWordCharacter(c);
            if (word_character && !in_word) {
                name += '_';
            }
            if (word_character) {
                name += c;
            }
            in_word = word_character;
        }
        return name;
    }
};

// A byte that differs from `c` and is neither a colon nor a NUL.
inline char OtherByte(char c) { return c == '#' ? '%' : '#'; }

// Control over the test binary's strdup (fault_injection.cpp).
void FailNextStrdups(int count);
int StrdupCalls();
void ResetStrdupCalls();

} // namespace ombel_test

#endif
