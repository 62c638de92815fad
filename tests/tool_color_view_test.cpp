// SPDX-License-Identifier: MIT
// ombel-parse's view of a color: chromaticity and sRGB for colors whose
// values are published, the gamut's edge, and colors without sRGB.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "color_conversion.h"
#include "color_text.h"
#include "test_support.h"

namespace {

using ombel::tool::ChromaticityOf;
using ombel::tool::Srgb;
using ombel::tool::SrgbOf;

std::string Hex(const Srgb &srgb) {
    char hex[ombel::tool::kHexColorRoom];
    return {hex, ombel::tool::PutHex(hex, srgb)};
}

struct KnownColor {
    const char *name;
    double X, Y, Z;
    double x, y; // chromaticity
    const char *hex;
    bool in_gamut;
};

std::ostream &operator<<(std::ostream &out, const KnownColor &c) { return out << c.name; }

// The white and a primary as CSS Color 4 converts them, and colors written
// with fewer digits.
const KnownColor kKnownColors[] = {
    {"D65 white", 0.9504559270516717, 1.0, 1.0890577507598784, 0.3127, 0.3290, "#ffffff", true},
    {"red primary", 0.41239079926595934, 0.21263900587151027, 0.01933081871559182, 0.64, 0.33, "#ff0000", true},
    {"green primary, five digits", 0.35758, 0.71517, 0.11919, 0.30, 0.60, "#00ff00", true},
    {"18% grey", 0.9504559270516717 * 0.18, 0.18, 1.0890577507598784 * 0.18, 0.3127, 0.3290, "#767676", true},
    // Another white (the tabulated D65 spectrum's): red 0.018 of a step
    // past 255, still #ffffff and in gamut.
    {"D65 of the tables", 0.95047, 1.0, 1.08883, 0.3127, 0.3290, "#ffffff", true},
    {"spectral green, outside", 0.2, 0.6, 0.1, 0.2222, 0.6667, "#00f800", false},
    {"brighter than white", 1.9, 2.0, 2.2, 0.3115, 0.3279, "#ffffff", false},
};

class KnownColorTest : public ::testing::TestWithParam<KnownColor> {};

TEST_P(KnownColorTest, ChromaticityAndSrgb) {
    const KnownColor &c = GetParam();
    const auto chromaticity = ChromaticityOf(c.X, c.Y, c.Z);
    ASSERT_TRUE(chromaticity.defined);
    EXPECT_NEAR(chromaticity.x, c.x, 0.0001);
    EXPECT_NEAR(chromaticity.y, c.y, 0.0001);
    const Srgb srgb = SrgbOf(c.X, c.Y, c.Z);
    ASSERT_TRUE(srgb.defined);
    EXPECT_EQ(Hex(srgb), c.hex);
    EXPECT_EQ(srgb.in_gamut, c.in_gamut);
}

INSTANTIATE_TEST_SUITE_P(Published, KnownColorTest, ::testing::ValuesIn(kKnownColors), ombel_test::CaseName());

// sRGB to XYZ as CSS Color 4 writes it, in exact fractions: an oracle apart
// from the tool's derivation of the matrix. Decode takes the encoded value
// in 8-bit steps, past 0..255 too, where the curve goes on by its formulas.
double Decode(double steps) {
    const double encoded = steps / 255.0;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

void XyzOfSteps(double red, double green, double blue, double xyz[3]) {
    static const double kToXyz[3][3] = {
        {506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218},
        {87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545},
        {7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270},
    };
    const double linear[3] = {Decode(red), Decode(green), Decode(blue)};
    for (int row = 0; row < 3; ++row) {
        xyz[row] = kToXyz[row][0] * linear[0] + kToXyz[row][1] * linear[1] + kToXyz[row][2] * linear[2];
    }
}

void XyzOf(unsigned red, unsigned green, unsigned blue, double xyz[3]) { XyzOfSteps(red, green, blue, xyz); }

struct GamutCase {
    const char *color; // X/Y/Z as people write it
    const char *hex;
    bool in_gamut;
    // On the edge only as double arithmetic rounds: x87's wider
    // intermediates land a hair to either side of it.
    bool on_the_edge = false;
};

std::ostream &operator<<(std::ostream &out, const GamutCase &c) { return out << c.color; }

// In gamut is what the 8-bit value shows: the white and the primaries as
// tables print them, to four and seven digits, each miss 0..255 by a few
// hundredths of a step (in brackets, the unclipped steps colorjs.io and
// culori give), and stay in; a color that loses whole steps is out.
const GamutCase kGamutCases[] = {
    {"0.95047/1/1.08883", "#ffffff", true}, // red 255.018
    {"0.9505/1/1.089", "#ffffff", true},    // red 255.019
    {"0.950456/1/1.089058", "#ffffff", true},
    {"0.4124/0.2126/0.0193", "#ff0000", true}, // 255.012, -0.275, -0.079
    {"0.3576/0.7152/0.1192", "#00ff00", true}, // green 255.005
    {"0.1805/0.0722/0.9505", "#0000ff", true}, // 0.219, -0.018, 254.996
    {"0.4124564/0.2126729/0.0193339", "#ff0000", true},
    {"0.3575761/0.7151522/0.1191920", "#00ff00", true},
    {"0.1804375/0.0721750/0.9503041", "#0000ff", true},
    {"0.1/0.8/0.1", "#00ff00", false}, // -249.965, 296.224, -64.412
    {"0.2/0.6/0.1", "#00f800", false},
    {"0/0/0", "#000000", true},
    {"1.9/2/2.2", "#ffffff", false},
    // Exactly half a step past 0..255 rounds away from it, and is out.
    {"0.521845709184517/0.37106092632106297/0.23336254345389051", "#ff7c7c", false, true}, // red 255.5
    {"0/-8.0898785108188717e-05/0", "#000000", false, true},                               // green -0.5
    // Each channel's last double on either side of half a step from 0, and
    // the next: a matrix an ulp or two off moves one of them across.
    {"4.6826565656217221e-05/0/0", "#000000", true, true},
    {"4.6826565656217242e-05/0/0", "#000000", true, true},
    {"4.6826565656217249e-05/0/0", "#010000", true, true},
    {"-4.6826565656217242e-05/0/0", "#000000", true, true},
    {"-4.6826565656217249e-05/0/0", "#000000", false, true},
    {"0/8.089878510818869e-05/0", "#000000", true, true},
    {"0/8.0898785108188704e-05/0", "#000100", true, true},
    {"0/-8.089878510818869e-05/0", "#000000", true, true},
    {"0/-8.0898785108188704e-05/0", "#000000", false, true},
    {"0/0/0.00014358333193409544", "#000000", true, true},
    {"0/0/0.00014358333193409547", "#000001", true, true},
    {"0/0/-0.00014358333193409544", "#000000", true, true},
    {"0/0/-0.00014358333193409547", "#000000", false, true},
};

class GamutTest : public ::testing::TestWithParam<GamutCase> {};

TEST_P(GamutTest, AsTheEightBitValueShows) {
    const GamutCase &c = GetParam();
    if (c.on_the_edge && FLT_EVAL_METHOD != 0) {
        GTEST_SKIP() << "intermediates wider than double move the exact edge";
    }
    double xyz[3];
    ASSERT_EQ(std::sscanf(c.color, "%lf/%lf/%lf", &xyz[0], &xyz[1], &xyz[2]), 3);
    const Srgb srgb = SrgbOf(xyz[0], xyz[1], xyz[2]);
    EXPECT_EQ(Hex(srgb), c.hex);
    EXPECT_EQ(srgb.in_gamut, c.in_gamut);
}

INSTANTIATE_TEST_SUITE_P(Written, GamutTest, ::testing::ValuesIn(kGamutCases), ombel_test::CaseName());

// Each channel in turn just inside and just outside half a step past 0 and
// past 255, the others in gamut: the edge of the gamut is where the 8-bit
// value would change by clipping.
TEST(ColorView, GamutEdgeIsHalfAStep) {
    const struct {
        double steps;
        bool in_gamut;
    } kEdges[] = {{-0.45, true}, {-0.55, false}, {-1.2, false}, {255.45, true}, {255.55, false}, {256.5, false}};
    for (int channel = 0; channel < 3; ++channel) {
        for (const auto &edge : kEdges) {
            double steps[3] = {128, 128, 128};
            steps[channel] = edge.steps;
            double xyz[3];
            XyzOfSteps(steps[0], steps[1], steps[2], xyz);
            const Srgb srgb = SrgbOf(xyz[0], xyz[1], xyz[2]);
            EXPECT_EQ(srgb.in_gamut, edge.in_gamut) << "channel " << channel << " at " << edge.steps << " steps";
            const unsigned clipped = edge.steps < 0 ? 0 : 255;
            const std::uint8_t channels[] = {srgb.red, srgb.green, srgb.blue};
            EXPECT_EQ(channels[channel], clipped) << "channel " << channel << " at " << edge.steps << " steps";
        }
    }
}

// Every 8-bit sRGB color, given as its exact XYZ, comes back as itself and
// in gamut: the 6x6x6 cube, the greys, the bright yellows, cyans and
// magentas (two channels at 254 or 255), where a rounded matrix pushes a
// channel past 0..1, every value of each channel with the others at the
// extremes and the middle, and a strided sample of all 2^24.
TEST(ColorView, EightBitColorsComeBackAsThemselves) {
    std::vector<std::array<unsigned, 3>> colors;
    for (unsigned level = 0; level < 256; ++level) {
        for (const unsigned a : {0u, 1u, 128u, 254u, 255u}) {
            for (const unsigned b : {0u, 1u, 128u, 254u, 255u}) {
                colors.push_back({level, a, b});
                colors.push_back({a, level, b});
                colors.push_back({a, b, level});
            }
        }
    }
    // A prime stride, so that every channel takes many values.
    for (unsigned packed = 0; packed < (1u << 24); packed += 4099) {
        colors.push_back({packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF});
    }
    colors.push_back({255, 255, 255});
    const unsigned kCube[] = {0, 51, 102, 153, 204, 255};
    for (const unsigned red : kCube) {
        for (const unsigned green : kCube) {
            for (const unsigned blue : kCube) {
                colors.push_back({red, green, blue});
            }
        }
    }
    for (unsigned level = 0; level < 256; ++level) {
        colors.push_back({level, level, level});
        for (const unsigned high : {254u, 255u}) {
            for (const unsigned other_high : {254u, 255u}) {
                colors.push_back({high, other_high, level}); // yellows
                colors.push_back({level, high, other_high}); // cyans
                colors.push_back({high, level, other_high}); // magentas
            }
        }
    }
    int failures = 0;
    for (const auto &rgb : colors) {
        double xyz[3];
        XyzOf(rgb[0], rgb[1], rgb[2], xyz);
        const Srgb srgb = SrgbOf(xyz[0], xyz[1], xyz[2]);
        char expected[8];
        std::snprintf(expected, sizeof expected, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        if (Hex(srgb) != expected || !srgb.in_gamut) {
            ADD_FAILURE() << expected << " as XYZ " << xyz[0] << "/" << xyz[1] << "/" << xyz[2] << " shows as "
                          << Hex(srgb) << (srgb.in_gamut ? "" : "!");
            if (++failures == 10) {
                return;
            }
        }
    }
}

// XYZ as the CSS Color 4 converters give them (colorjs.io's digits): the
// oracle agrees, and each shows as itself.
TEST(ColorView, PublishedXyzOfEightBitColors) {
    const struct {
        unsigned red, green, blue;
        double X, Y, Z;
    } kPublished[] = {
        {255, 255, 0, 0.7699751386498374, 0.9278076846392663, 0.13852559851021778},
        {254, 255, 138, 0.8121752957256237, 0.9442634715587318, 0.37993333198561585},
        {0, 255, 255, 0.5380651277857122, 0.7873609941284897, 1.0697269320442866},
        {255, 0, 255, 0.5928715876677937, 0.284831321232244, 0.9698629709652525},
        {51, 102, 153, 0.11865530579242775, 0.12505925609252708, 0.31926610717393133},
        {1, 1, 1, 0.0002884890205341079, 0.00030352698354883757, 0.0003305584139986276},
        {255, 255, 255, 0.9504559270516717, 1, 1.0890577507598784},
    };
    for (const auto &c : kPublished) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "#%02x%02x%02x", c.red, c.green, c.blue);
        double xyz[3];
        XyzOf(c.red, c.green, c.blue, xyz);
        EXPECT_NEAR(xyz[0], c.X, 1e-15) << expected;
        EXPECT_NEAR(xyz[1], c.Y, 1e-15) << expected;
        EXPECT_NEAR(xyz[2], c.Z, 1e-15) << expected;
        const Srgb srgb = SrgbOf(c.X, c.Y, c.Z);
        EXPECT_EQ(Hex(srgb), expected);
        EXPECT_TRUE(srgb.in_gamut) << expected;
    }
}

struct ChromaticityCase {
    double X, Y, Z;
    bool defined;
    double x, y;
};

TEST(ColorView, ChromaticityWithoutOverflow) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const ChromaticityCase cases[] = {
        {1e308, 0, 1e308, true, 0.5, 0}, // X + Y + Z overflows
        {1.7e308, 1.7e308, 1.7e308, true, 1.0 / 3, 1.0 / 3},
        {-1e308, 1e308, 1e308, true, -1, 1},
        {1e-320, 1e-320, 0, true, 0.5, 0.5}, // subnormal members
        {1, 1, -2.0000001, true, -1.0000000e7, -1.0000000e7},
        {0, 0, 0, false, 0, 0},
        {1, -1, 0, false, 0, 0},
        {1, -1, 1e-310, false, 0, 0}, // x beyond a double
        {kNan, 0.5, 0, false, 0, 0},
        {kInf, 0.5, 0, false, 0, 0},
        {0.5, 0.5, -kInf, false, 0, 0},
    };
    for (const ChromaticityCase &c : cases) {
        const auto chromaticity = ChromaticityOf(c.X, c.Y, c.Z);
        EXPECT_EQ(chromaticity.defined, c.defined) << c.X << "/" << c.Y << "/" << c.Z;
        if (c.defined) {
            EXPECT_NEAR(chromaticity.x, c.x, std::fabs(c.x) * 1e-6 + 1e-15) << c.X << "/" << c.Y << "/" << c.Z;
            EXPECT_NEAR(chromaticity.y, c.y, std::fabs(c.y) * 1e-6 + 1e-15) << c.X << "/" << c.Y << "/" << c.Z;
        }
    }
}

TEST(ColorView, WithoutSrgb) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(SrgbOf(0, 0, 0).defined); // black has a color, not a chromaticity
    EXPECT_FALSE(SrgbOf(kNan, 0.5, 0).defined);
    EXPECT_FALSE(SrgbOf(0, kInf, 0).defined);
    // Channels that overflow with opposite signs clip rather than misbehave.
    const Srgb huge = SrgbOf(1.7e308, -1.7e308, 1e308);
    EXPECT_TRUE(huge.defined);
    EXPECT_FALSE(huge.in_gamut);
}

} // namespace
