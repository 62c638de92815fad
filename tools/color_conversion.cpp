// SPDX-License-Identifier: MIT
// color_conversion.cpp - the sRGB matrix derived from the primaries and the
// white, and the standard's transfer curve, written out.
#include "color_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "srgb_gamut.h"

namespace ombel::tool {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

constexpr Matrix Inverse(const Matrix &m) {
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix inverse{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The cofactor of m[column][row], by cyclic indices.
            const int r1 = (column + 1) % 3;
            const int r2 = (column + 2) % 3;
            const int c1 = (row + 1) % 3;
            const int c2 = (row + 2) % 3;
            inverse[row][column] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / determinant;
        }
    }
    return inverse;
}

// XYZ at Y = 1 of a chromaticity.
constexpr std::array<double, 3> XyzOf(double x, double y) { return {x / y, 1.0, (1.0 - x - y) / y}; }

// Linear sRGB to XYZ: its columns are the primaries, scaled so that they
// add up to the white.
constexpr Matrix LinearSrgbToXyz() {
    Matrix primaries{};
    for (int column = 0; column < 3; ++column) {
        const std::array<double, 3> xyz = XyzOf(kSrgbPrimaries[column].x, kSrgbPrimaries[column].y);
        for (int row = 0; row < 3; ++row) {
            primaries[row][column] = xyz[row];
        }
    }
    const std::array<double, 3> white = XyzOf(kD65White.x, kD65White.y);
    const Matrix inverse = Inverse(primaries);
    Matrix m{};
    for (int column = 0; column < 3; ++column) {
        const double scale =
            inverse[column][0] * white[0] + inverse[column][1] * white[1] + inverse[column][2] * white[2];
        for (int row = 0; row < 3; ++row) {
            m[row][column] = primaries[row][column] * scale;
        }
    }
    return m;
}

constexpr Matrix kXyzToLinearSrgb = Inverse(LinearSrgbToXyz());

// The transfer curve, carried on past 0 and 1 by its own formulas, so that
// a channel just outside the gamut lands just outside 0..1.
double Encode(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Clipped to [0, 1] and rounded. A channel that overflowed to NaN (huge
// components of opposite signs) clips to 0.
std::uint8_t EightBits(double encoded) {
    if (!(encoded > 0.0)) {
        return 0;
    }
    return encoded >= 1.0 ? 255 : static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

// Whether the channel's 8-bit value needs no clipping: unclipped, it rounds
// (halves away from zero, as EightBits does) to one of 0..255. So a color
// whose XYZ was rounded to a few digits keeps the 8-bit value it shows,
// while one that loses a step to clipping is out. NaN is out.
bool RoundsIntoEightBits(double encoded) {
    const double steps = encoded * 255.0;
    return steps > -0.5 && steps < 255.5;
}

} // namespace

Chromaticity ChromaticityOf(double X, double Y, double Z) {
    const auto undefined = [](const char *why) { return Chromaticity{false, 0, 0, why}; };
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
        return undefined("a member is not finite");
    }
    const double largest = std::max({std::fabs(X), std::fabs(Y), std::fabs(Z)});
    if (largest == 0) {
        return undefined("X + Y + Z is 0");
    }
    // Scaled by a power of two, so that the sum cannot overflow and the
    // quotients are those of the unscaled members wherever those are exact.
    const int exponent = std::ilogb(largest);
    const double x = std::scalbn(X, -exponent);
    const double y = std::scalbn(Y, -exponent);
    const double sum = x + y + std::scalbn(Z, -exponent);
    if (sum == 0) {
        return undefined("X + Y + Z is 0");
    }
    if (!std::isfinite(x / sum) || !std::isfinite(y / sum)) {
        return undefined("X + Y + Z is tiny beside the members");
    }
    return {true, x / sum, y / sum};
}

Srgb SrgbOf(double X, double Y, double Z) {
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
        return {};
    }
    std::uint8_t eight_bits[3];
    Srgb color;
    color.defined = true;
    color.in_gamut = true;
    for (int channel = 0; channel < 3; ++channel) {
        const auto &row = kXyzToLinearSrgb[channel];
        const double encoded = Encode(row[0] * X + row[1] * Y + row[2] * Z);
        color.in_gamut = color.in_gamut && RoundsIntoEightBits(encoded);
        eight_bits[channel] = EightBits(encoded);
    }
    color.red = eight_bits[0];
    color.green = eight_bits[1];
    color.blue = eight_bits[2];
    return color;
}

} // namespace ombel::tool
