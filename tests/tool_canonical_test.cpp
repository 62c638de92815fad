// SPDX-License-Identifier: MIT
// ombel-parse's canonical strings read back as the same three doubles under
// the locales whose decimal sign is '.' or ','; and its account of the text
// a valid string had after its third number.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "canonical.h"
#include "diagnosis.h"
#include "number_cases.h"
#include "output.h"
#include "parse_trace.h"
#include "test_support.h"

namespace {

using ombel_test::Bits;
using ombel_test::ScopedLocale;
using ombel_test::Spec;

// The same double, where every NaN of one sign counts as the same: the
// canonical "nan" cannot carry the payload of "nan(42)".
bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    }
    return Bits(a) == Bits(b);
}

// The canonical string of X, Y and Z, as the tool appends it.
std::string Canonical(double X, double Y, double Z) {
    const double values[3] = {X, Y, Z};
    ombel::tool::Output out;
    ombel::tool::AppendCanonical(out, values);
    return std::string(out.View());
}

std::vector<double> Values() {
    std::vector<std::string> texts = ombel_test::kHardNumbers;
    const std::vector<std::string> generated = ombel_test::GeneratedNumbers(1222u, 20000);
    texts.insert(texts.end(), generated.begin(), generated.end());
    ScopedLocale c_locale("C");
    std::vector<double> values;
    for (const std::string &text : texts) {
        values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return values;
}

class CanonicalRoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(CanonicalRoundTrip, ReadsBackAsTheSameDoubles) {
    const std::vector<double> values = Values();
    ScopedLocale locale(GetParam());
    ASSERT_TRUE(locale.ok());
    int failures = 0;
    // Each value in each of the three places.
    for (std::size_t i = 0; i < values.size() && failures < 10; ++i) {
        const double members[3] = {values[i], values[(i + 1) % values.size()], values[(i + 2) % values.size()]};
        const std::string canonical = Canonical(members[0], members[1], members[2]);
        OmbelColor color{};
        OmbelCIEXYZColorSpace.parse(canonical.c_str(), &color);
        bool same = color.format == OMBEL_FORMAT_CIEXYZ;
        for (int m = 0; m < 3; ++m) {
            same = same && SameDouble(color.components.values[m], members[m]);
        }
        if (!same) {
            ADD_FAILURE() << canonical << " read back as " << color.components.values[0] << " "
                          << color.components.values[1] << " " << color.components.values[2];
            ++failures;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DecimalPointAndComma, CanonicalRoundTrip, testing::Values("C", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param) == "C" ? std::string("C") : std::string("de_DE");
                         });

TEST(Canonical, SpellsEveryValueAsTheScannerReadsIt) {
    EXPECT_EQ(Canonical(0.25, 0.5, 0.75), Spec(":0.25/0.5/0.75"));
    EXPECT_EQ(Canonical(0.5, 1e-320, 1.7976931348623157e308), Spec(":0.5/1e-320/1.7976931348623157e+308"));
    EXPECT_EQ(Canonical(1e21, 1e-7, 0.000001), Spec(":1e+21/1e-7/1e-6"));
    EXPECT_EQ(Canonical(0.001, 1000, 1152921504606846976.0), Spec(":0.001/1000/1152921504606847000"));
    // A third number with a decimal sign after two without one would read
    // only up to it where the sign is ','.
    EXPECT_EQ(Canonical(-0.0, 1e-320, 1.7976931348623157e308), Spec(":-0/1e-320/17976931348623157e292"));
    EXPECT_EQ(Canonical(0, 1, -0.75), Spec(":0/1/-75e-2"));
    EXPECT_EQ(Canonical(INFINITY, 2, 2.5e-300), Spec(":inf/2/25e-301"));
    EXPECT_EQ(Canonical(INFINITY, -INFINITY, NAN), Spec(":inf/-inf/nan"));
    EXPECT_EQ(Canonical(-NAN, 0.1, 123456789012345678.0), Spec(":-nan/0.1/123456789012345680"));
}

// In a stream, the output buffer holds earlier rows' bytes past the end of
// each new one: what the scanner checks must stop at the row's own end, so
// a row's canonical form is what the same string gives on its own.
TEST(Canonical, InAStreamAsOnItsOwn) {
    const double numbers[] = {
        0,        1,   15,    0.5,  0.25, -0.0, 1e21, 1.5e-7, 123.456, 1e-320, 1152921504606846976.0,
        INFINITY, NAN, 0.001, 1500, -75};
    constexpr std::size_t kCount = sizeof numbers / sizeof numbers[0];
    ombel::tool::Output stream;
    std::uint64_t state = 42;
    for (int row = 0; row < 600; ++row) {
        double values[3];
        for (double &value : values) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            value = numbers[(state >> 33) % kCount];
        }
        if (row % 2 == 0) {
            stream.Clear(); // the next row is written over this one
        }
        const std::size_t start = stream.View().size();
        ombel::tool::AppendCanonical(stream, values);
        ASSERT_EQ(stream.View().substr(start), Canonical(values[0], values[1], values[2])) << "row " << row;
    }
}

// Each number is written as JSON's writers write it and reads back as the
// same double, in both signs: over the hard and generated numbers, doubles
// of every bit pattern, the subnormals, the extremes and the powers of ten.
std::vector<double> EveryKindOfDouble() {
    std::vector<double> values = Values();
    for (const double value : {0.0, 5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308,
                               9007199254740993.0, 1e21, 1e-5, 100.0, 1000.0, 0.001}) {
        values.push_back(value);
    }
    for (int power = -324; power <= 308; ++power) {
        const double ten = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
        values.insert(values.end(), {ten, std::nextafter(ten, 0.0), std::nextafter(ten, INFINITY)});
    }
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u; // a linear congruential step
        double value = 0;
        const std::uint64_t bits = i % 4 == 0 ? state >> 12 : state; // a quarter subnormal or small
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
        // Whole numbers and short decimals, where the plain form and the
        // zeros after the digits are at stake.
        if (i % 4 == 1) {
            values.push_back(static_cast<double>(state >> (state % 64)));
            values.push_back(static_cast<double>(state % 100000000) / 1000);
        }
    }
    return values;
}

std::string Text(char *start, char *end) { return std::string(start, static_cast<std::size_t>(end - start)); }

// The text JavaScript's String(x) gives for a finite x, as its rules say,
// found another way than the writer's: the digits are the fewest of
// printf's correctly rounded ones that read back (the nearest of that
// many, as the rules ask), laid out by the rules' cases.
std::string NumberToString(double value) {
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0"; // String(-0) is "0"; the writer keeps the sign
    }
    // More digits than the fewest read back too: a search between 1 and 17.
    const auto put = [&](char *scientific, std::size_t room, int digits) {
        std::snprintf(scientific, room, "%.*e", digits - 1, std::fabs(value));
        return std::strtod(scientific, nullptr) == std::fabs(value);
    };
    char scientific[40];
    int fewest = 1;
    int most = 17;
    while (fewest < most) {
        const int middle = (fewest + most) / 2;
        if (put(scientific, sizeof scientific, middle)) {
            most = middle;
        } else {
            fewest = middle + 1;
        }
    }
    put(scientific, sizeof scientific, fewest);
    std::string digits;
    const char *c = scientific;
    for (; *c != 'e'; ++c) {
        if (*c != '.') {
            digits += *c;
        }
    }
    const int k = static_cast<int>(digits.size());
    const int n = std::atoi(c + 1) + 1; // the value is 0.digits times ten to the n
    std::string text = value < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        text += digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + (n - 1 < 0 ? "-" : "+") +
                std::to_string(std::abs(n - 1));
    }
    return text;
}

TEST(Numbers, AsJsonWritesThemAndReadBack) {
    ScopedLocale c_locale("C");
    int failures = 0;
    for (const double magnitude : EveryKindOfDouble()) {
        if (!std::isfinite(magnitude)) {
            continue; // no digits: the table below
        }
        const std::string positive = NumberToString(std::fabs(magnitude));
        for (const double value : {std::fabs(magnitude), -std::fabs(magnitude)}) {
            char buffer[ombel::tool::kNumberRoom];
            const std::string text = Text(buffer, ombel::tool::PutNumber(buffer, value));
            const std::string expected = (std::signbit(value) ? "-" : "") + positive;
            char *end = nullptr;
            const double back = std::strtod(text.c_str(), &end);
            if (text != expected || *end != '\0' || Bits(back) != Bits(value)) {
                ADD_FAILURE() << text << " for " << expected << ", reading back as " << back;
                if (++failures == 10) {
                    return;
                }
            }
        }
    }
}

// At the edges of the plain form and of the doubles. The texts are what
// node -p 'String(x)' prints for each x (and its negation), but for -0.
TEST(Numbers, AsTheColumnsWriteThem) {
    const double below_1e_7 = std::nextafter(1e-7, 0.0);
    const double above_1e_7 = std::nextafter(1e-7, 1.0);
    const double below_1e21 = std::nextafter(1e21, 0.0);
    const std::pair<double, const char *> cases[] = {
        {1e-7, "1e-7"},
        {below_1e_7, "9.999999999999998e-8"},
        {above_1e_7, "1.0000000000000001e-7"},
        {1.5e-7, "1.5e-7"},
        {1e-6, "0.000001"},
        {1e21, "1e+21"},
        {below_1e21, "999999999999999900000"},
        {9007199254740992.0, "9007199254740992"},         // 2^53
        {1152921504606846976.0, "1152921504606847000"},   // 2^60
        {18446744073709551616.0, "18446744073709552000"}, // 2^64
        {123456789012345678.0, "123456789012345680"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1.5e300, "1.5e+300"},
        {0.001, "0.001"},
        {0.0012, "0.0012"},
        {1000, "1000"},
        {1500, "1500"},
        {0.25, "0.25"},
        {0.1, "0.1"},
        {0.0, "0"},
    };
    for (const auto &[value, expected] : cases) {
        for (const double sign : {1.0, -1.0}) {
            char buffer[ombel::tool::kNumberRoom];
            const std::string text = Text(buffer, ombel::tool::PutNumber(buffer, sign * value));
            EXPECT_EQ(text, (sign < 0 ? "-" : "") + std::string(expected)) << "for " << sign * value;
        }
    }
    const std::pair<double, const char *> without_digits[] = {
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {NAN, "nan"},
        {-NAN, "-nan"},
    };
    for (const auto &[value, expected] : without_digits) {
        char buffer[ombel::tool::kNumberRoom];
        EXPECT_EQ(Text(buffer, ombel::tool::PutNumber(buffer, value)), expected);
    }
}

struct IgnoredCase {
    const char *locale;
    std::string spec;
    const char *ignored; // the text after the third number
    bool foreign_sign;
    bool exchanged_copy;
};

std::ostream &operator<<(std::ostream &out, const IgnoredCase &c) {
    return out << "[" << c.locale << "] \"" << c.spec << "\"";
}

// Plain numbers, which the tool judges without a scan, and the strings that
// take the scan: a whole third number read from the exchanged copy, where
// the decimal sign stops it, in particular.
const IgnoredCase kIgnoredCases[] = {
    {"C", Spec(":0.25/0.5/0.75"), "", false, false},
    {"C", Spec(":-0.25/+1/.5"), "", false, false},
    {"C", Spec(":0/1/0,5"), ",5", true, false},
    {"C", Spec(":0/1/0.5.5"), ".5", false, false},
    {"C", Spec(":0/1/0/7"), "/7", false, false},
    {"C", Spec(":0/1/1e-5 and more"), " and more", false, false},
    {"C", Spec(":0/1/0x1p-2"), "", false, false},
    {"C", Spec(":0,5/1/1.5"), ".5", true, true},
    {"C", Spec(":0,0/1/0.0"), ".0", true, true},
    {"C", Spec(":0,5/1/0,25"), "", false, false},
    {"C", Spec(":\t1/1/1"), "", false, false},
    {"de_DE.UTF-8", Spec(":0,25/0,5/0,75"), "", false, false},
    {"de_DE.UTF-8", Spec(":0/1/0.5"), ".5", true, false},
    {"de_DE.UTF-8", Spec(":0.25/1/0,75"), ",75", true, true},
    {"ps_AF.UTF-8",
     Spec(":0\xd9\xab"
          "5/1/1"),
     "", false, false},
    {"ps_AF.UTF-8", Spec(":0/1/1.5"), ".5", true, false},
};

class IgnoredTextTest : public testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredTextTest, WhereAndWhy) {
    const IgnoredCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const ombel::tool::ParseTrace trace = ombel::tool::TraceParse(c.spec.c_str());
    ASSERT_EQ(trace.result, OMBEL_SUCCESS);
    const ombel::tool::IgnoredText ignored = ombel::tool::FindIgnoredText(c.spec.size(), trace);
    EXPECT_EQ(c.spec.substr(ignored.offset), c.ignored);
    if (ignored.offset != c.spec.size()) {
        EXPECT_EQ(ignored.after_foreign_decimal_sign, c.foreign_sign);
        EXPECT_EQ(ignored.in_exchanged_copy, c.exchanged_copy);
    }
}

INSTANTIATE_TEST_SUITE_P(Strings, IgnoredTextTest, testing::ValuesIn(kIgnoredCases),
                         [](const testing::TestParamInfo<IgnoredCase> &info) {
                             return "case_" + std::to_string(info.index);
                         });

} // namespace
