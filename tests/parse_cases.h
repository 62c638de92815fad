// SPDX-License-Identifier: MIT
// Rows of the parser's tests and how one is checked, shared by the test
// programs: the main suite, linked with the framework's prefix text, and the
// one linked with a longer prefix text of its own. The prefix rows are built
// from whichever prefix text the program links.
#ifndef OMBEL_TESTS_PARSE_CASES_H
#define OMBEL_TESTS_PARSE_CASES_H

#include <cctype>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace ombel_test {

// What a parse leaves in one component: its old value, or a number.
struct Member {
    bool untouched;
    double value;
};
constexpr Member kUntouched{true, 0.0};
constexpr Member Is(double value) { return Member{false, value}; }

struct ParseCase {
    std::string what;
    const char *locale;
    std::string spec;
    int result;
    Member x, y, z;
    bool format_written; // format 1 and aux 0; otherwise both untouched
};

inline std::ostream &operator<<(std::ostream &out, const ParseCase &c) {
    return out << c.what << " [" << c.locale << "] \"" << c.spec << "\"";
}

// A parse that fails before any number is stored.
inline ParseCase Rejected(std::string what, const char *locale, std::string spec) {
    return ParseCase{std::move(what), locale, std::move(spec), 0, kUntouched, kUntouched, kUntouched, false};
}

inline ParseCase Typical(std::string what, const char *locale, std::string spec) {
    return ParseCase{std::move(what), locale, std::move(spec), 1, Is(0.25), Is(0.5), Is(0.75), true};
}

// `text` with each '.' written as the locale's radix where the exchange
// cannot bring '.' to it (ps_AF's).
inline std::string Localized(const char *locale, const std::string &text) {
    return std::string(locale) == "ps_AF.UTF-8" ? WithRadix(text, kArabicDecimal) : text;
}

// The rows on the leading part, against the prefix text the program links:
// the prefix, every leading portion of it, a byte that differs at each
// place, a letter in the other case, one byte more; `typical` is the colon
// and numbers that follow, as the locale reads them.
inline std::vector<ParseCase> PrefixCases(const char *locale, const std::string &typical) {
    const std::string prefix = _OmbelCIEXYZ_prefix;
    std::vector<ParseCase> cases = {
        Typical("the whole prefix", locale, prefix + typical),
        Typical("empty leading part", locale, typical),
        Rejected("one character more than the prefix", locale, prefix + "X" + typical),
        Rejected("a space before the prefix", locale, " " + prefix + typical),
        Rejected("no colon", locale, prefix + typical.substr(1)),
        Rejected("the first colon ends the leading part", locale,
                 prefix.substr(0, 3) + ":" + prefix.substr(3) + ":0/0/0"),
    };
    // Every leading portion of the prefix passes, the empty one included.
    for (std::size_t length = 0; length < prefix.size(); ++length) {
        cases.push_back(Typical("leading portion of the prefix", locale, prefix.substr(0, length) + typical));
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        std::string other = prefix;
        other[i] = OtherByte(prefix[i]);
        cases.push_back(Rejected("prefix differing at byte " + std::to_string(i), locale, other + typical));
        // Case matters, letter by letter.
        const unsigned char c = static_cast<unsigned char>(prefix[i]);
        if (std::isalpha(c)) {
            other[i] = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
            cases.push_back(Rejected("prefix with a letter in the other case", locale, other + typical));
        }
    }
    return cases;
}

inline void ExpectMember(const char *name, const Member &expected, double actual, double before) {
    if (expected.untouched) {
        EXPECT_EQ(Bits(actual), Bits(before)) << name << " should be untouched, holds " << actual;
    } else if (std::isnan(expected.value)) {
        EXPECT_TRUE(std::isnan(actual)) << name << " holds " << actual;
    } else {
        EXPECT_EQ(actual, expected.value) << name;
    }
}

// Checks what a parse left in the record against the case.
inline void ExpectRecord(const ParseCase &c, const OmbelColor &color, const OmbelColor &before) {
    ExpectMember("X", c.x, color.components.XYZ.X, before.components.XYZ.X);
    ExpectMember("Y", c.y, color.components.XYZ.Y, before.components.XYZ.Y);
    ExpectMember("Z", c.z, color.components.XYZ.Z, before.components.XYZ.Z);
    EXPECT_EQ(Bits(FourthComponent(color)), Bits(FourthComponent(before))) << "the fourth component was touched";
    if (c.format_written) {
        EXPECT_EQ(color.format, OMBEL_FORMAT_CIEXYZ);
        EXPECT_EQ(color.aux, 0u);
    } else {
        EXPECT_EQ(color.format, before.format) << "format written on a failed scan";
        EXPECT_EQ(color.aux, before.aux) << "aux written on a failed scan";
    }
}

// Parses the case's string through the descriptor, under its locale, and
// checks the result, the record, the string and the copies made.
inline void ExpectParse(const ParseCase &c) {
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const OmbelColor before = SentinelColor();
    OmbelColor color = before;
    const std::string original = c.spec;

    ResetStrdupCalls();
    EXPECT_EQ(OmbelCIEXYZColorSpace.parse(c.spec.c_str(), &color), c.result);
    const int copies = StrdupCalls();
    ExpectRecord(c, color, before);
    EXPECT_EQ(c.spec, original) << "the string was written to";
    EXPECT_LE(copies, 1) << "more than one copy of the string";
    if (c.result == 1 && c.format_written) {
        EXPECT_EQ(_OmbelCIEXYZ_ValidSpec(&color), 1);
    }
}

} // namespace ombel_test

#endif
