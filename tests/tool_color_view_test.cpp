// SPDX-License-Identifier: MIT
// ombel-parse's view of a color: chromaticity and sRGB for colors whose
// values are published, and the spectral locus the plot draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>

#include "color_view.h"
#include "plot.h"
#include "test_support.h"

namespace {

using ombel::tool::ChromaticityOf;
using ombel::tool::Srgb;
using ombel::tool::SrgbOf;

struct KnownColor {
    const char *name;
    double X, Y, Z;
    double x, y; // chromaticity
    const char *hex;
    bool in_gamut;
};

std::ostream &operator<<(std::ostream &out, const KnownColor &c) { return out << c.name; }

// D65 and the primaries from the sRGB standard; XYZ of the primaries are
// the columns of its inverse matrix.
const KnownColor kKnownColors[] = {
    {"D65 white", 0.95047, 1.0, 1.08883, 0.3127, 0.3290, "#ffffff", true},
    {"red primary", 0.4124, 0.2126, 0.0193, 0.64, 0.33, "#ff0000", true},
    {"green primary", 0.3576, 0.7152, 0.1192, 0.30, 0.60, "#00ff00", true},
    {"blue primary", 0.1805, 0.0722, 0.9505, 0.15, 0.06, "#0000ff", true},
    {"18% grey", 0.95047 * 0.18, 0.18, 1.08883 * 0.18, 0.3127, 0.3290, "#767676", true},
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
    char hex[8];
    ombel::tool::FormatHex(srgb, hex);
    EXPECT_EQ(std::string(hex), c.hex);
    EXPECT_EQ(srgb.in_gamut, c.in_gamut);
}

INSTANTIATE_TEST_SUITE_P(Published, KnownColorTest, ::testing::ValuesIn(kKnownColors), ombel_test::CaseName());

TEST(ColorView, WithoutChromaticityOrSrgb) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(ChromaticityOf(0, 0, 0).defined);
    EXPECT_FALSE(ChromaticityOf(1, -1, 0).defined);
    EXPECT_FALSE(ChromaticityOf(kNan, 0.5, 0).defined);
    EXPECT_FALSE(ChromaticityOf(kInf, 0.5, 0).defined);
    EXPECT_TRUE(SrgbOf(0, 0, 0).defined); // black has a color, not a chromaticity
    EXPECT_FALSE(SrgbOf(kNan, 0.5, 0).defined);
    EXPECT_FALSE(SrgbOf(0, kInf, 0).defined);
    // Channels that overflow with opposite signs clip rather than misbehave.
    const Srgb huge = SrgbOf(1.7e308, -1.7e308, 1e308);
    EXPECT_TRUE(huge.defined);
    EXPECT_FALSE(huge.in_gamut);
}

// The analytic multi-lobe fit of the color-matching functions (Wyman, Sloan
// and Shirley, 2013): an independent check of the tabulated locus where the
// fit is close, between 450 and 645 nm but for its weak spot at 505-520 nm.
double Lobe(double l, double mean, double below, double above) {
    const double t = (l - mean) / (l < mean ? below : above);
    return std::exp(-0.5 * t * t);
}

TEST(SpectralLocus, AgreesWithTheFitAndEnclosesTheGamut) {
    std::size_t count = 0;
    const ombel::tool::LocusPoint *locus = ombel::tool::SpectralLocus(&count);
    ASSERT_EQ(count, 65u);
    EXPECT_EQ(locus[0].nanometres, 380);
    EXPECT_EQ(locus[count - 1].nanometres, 700);
    for (std::size_t i = 0; i < count; ++i) {
        const double l = locus[i].nanometres;
        if (i > 0) {
            EXPECT_EQ(locus[i].nanometres - locus[i - 1].nanometres, 5);
        }
        if (l < 450 || l > 645 || (l >= 505 && l <= 520)) {
            continue;
        }
        const double x_bar = 1.056 * Lobe(l, 599.8, 37.9, 31.0) + 0.362 * Lobe(l, 442.0, 16.0, 26.7) -
                             0.065 * Lobe(l, 501.1, 20.4, 26.2);
        const double y_bar = 0.821 * Lobe(l, 568.8, 46.9, 40.5) + 0.286 * Lobe(l, 530.9, 16.3, 31.1);
        const double z_bar = 1.217 * Lobe(l, 437.0, 11.8, 36.0) + 0.681 * Lobe(l, 459.0, 26.0, 13.8);
        const double sum = x_bar + y_bar + z_bar;
        EXPECT_NEAR(locus[i].x, x_bar / sum, 0.01) << l << " nm";
        EXPECT_NEAR(locus[i].y, y_bar / sum, 0.01) << l << " nm";
    }
    // Every real color lies inside the locus closed by the line of purples:
    // the sRGB primaries and D65 among them (a ray-crossing count).
    const double inside[][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}};
    for (const auto &point : inside) {
        int crossings = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto &a = locus[i];
            const auto &b = locus[(i + 1) % count];
            if ((a.y > point[1]) != (b.y > point[1]) && point[0] < a.x + (point[1] - a.y) * (b.x - a.x) / (b.y - a.y)) {
                ++crossings;
            }
        }
        EXPECT_EQ(crossings % 2, 1) << point[0] << ", " << point[1];
    }
}

} // namespace
