// SPDX-License-Identifier: MIT
// ombel-parse's canonical strings read back as the same three doubles under
// the locales whose decimal sign is '.' or ','; and its account of the text
// a valid string had after its third number.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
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
    EXPECT_EQ(Canonical(0.5, 1e-320, 1.7976931348623157e308), Spec(":0.5/1e-320/1.7976931348623157e308"));
    // A third number with a decimal sign after two without one would read
    // only up to it where the sign is ','.
    EXPECT_EQ(Canonical(-0.0, 1e-320, 1.7976931348623157e308), Spec(":-0/1e-320/17976931348623157e292"));
    EXPECT_EQ(Canonical(0, 1, -0.75), Spec(":0/1/-75e-2"));
    EXPECT_EQ(Canonical(INFINITY, 2, 2.5e-300), Spec(":inf/2/25e-301"));
    EXPECT_EQ(Canonical(INFINITY, -INFINITY, NAN), Spec(":inf/-inf/nan"));
    EXPECT_EQ(Canonical(-NAN, 0.1, 123456789012345678.0), Spec(":-nan/0.1/123456789012345680"));
}

// The text of each number is the shorter of the plain decimal and the power
// of ten with the shortest exponent (the plain one on a tie), and reads back
// as the same double: over the hard and generated numbers, doubles of every
// bit pattern, the subnormals, the extremes and the powers of ten.
std::vector<double> EveryKindOfDouble() {
    std::vector<double> values = Values();
    for (const double value : {0.0, 5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308,
                               9007199254740993.0, 1e21, 1e-5, 100.0, 1000.0, 0.001}) {
        values.push_back(value);
    }
    for (int power = -324; power <= 308; ++power) {
        values.push_back(std::strtod(("1e" + std::to_string(power)).c_str(), nullptr));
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
    }
    const std::size_t positive = values.size();
    values.reserve(2 * positive);
    for (std::size_t i = 0; i < positive; ++i) {
        values.push_back(-values[i]);
    }
    return values;
}

std::string Text(char *start, char *end) { return std::string(start, static_cast<std::size_t>(end - start)); }

// The exponent form without '+' and without leading zeros in the exponent.
std::string ShortExponent(std::string scientific) {
    const std::size_t e = scientific.find('e');
    std::string exponent = scientific.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    return scientific.substr(0, e + 1) + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
}

TEST(Numbers, TheShortestTextThatReadsBack) {
    ScopedLocale c_locale("C");
    int failures = 0;
    for (const double value : EveryKindOfDouble()) {
        if (!std::isfinite(value)) {
            continue; // no digits: the cases below
        }
        char buffer[ombel::tool::kNumberRoom];
        const std::string text = Text(buffer, ombel::tool::PutNumber(buffer, value));
        const std::string fixed =
            Text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
        const std::string scientific = ShortExponent(
            Text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr));
        const std::string shortest = fixed.size() <= scientific.size() ? fixed : scientific;
        char *end = nullptr;
        const double back = std::strtod(text.c_str(), &end);
        if (text != shortest || *end != '\0' || Bits(back) != Bits(value)) {
            ADD_FAILURE() << text << " for " << shortest << ", reading back as " << back;
            if (++failures == 10) {
                return;
            }
        }
    }
}

TEST(Numbers, AsTheColumnsWriteThem) {
    const std::pair<double, const char *> cases[] = {
        {1e-5, "1e-5"},
        {-1e-5, "-1e-5"},
        {1e21, "1e21"},
        {0.001, "1e-3"},
        {0.0012, "0.0012"},
        {100, "100"},
        {1000, "1e3"},
        {0.25, "0.25"},
        {-0.0, "-0"},
        {5e-324, "5e-324"},
        {123456789012345678.0, "123456789012345680"},
        {18446744073709551616.0, "18446744073709551616"},
        {-1.7976931348623157e308, "-1.7976931348623157e308"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {NAN, "nan"},
        {-NAN, "-nan"},
    };
    for (const auto &[value, expected] : cases) {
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
