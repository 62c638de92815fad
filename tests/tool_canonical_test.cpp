// SPDX-License-Identifier: MIT
// ombel-parse's canonical strings read back as the same three doubles under
// the locales whose decimal sign is '.' or ','.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "canonical.h"
#include "number_cases.h"
#include "output.h"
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

class CanonicalRoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(CanonicalRoundTrip, ReadsBackAsTheSameDoubles) {
    const std::vector<double> values = ombel_test::HardAndGeneratedDoubles();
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

} // namespace
