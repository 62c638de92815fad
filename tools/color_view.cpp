// SPDX-License-Identifier: MIT
// color_view.cpp - the standard's matrix and transfer curve, written out.
#include "color_view.h"

#include <algorithm>
#include <cmath>

#include "hex_digits.h"

namespace ombel::tool {
namespace {

// Linear sRGB from D65-relative XYZ, IEC 61966-2-1.
constexpr double kXyzToLinearSrgb[3][3] = {
    {3.2406, -1.5372, -0.4986},
    {-0.9689, 1.8758, 0.0415},
    {0.0557, -0.2040, 1.0570},
};

// Keeps the D65 white and the primaries, which the four-digit matrix maps
// a little past 0 and 1, inside the gamut.
constexpr double kGamutTolerance = 0.0001;

// Clips to [0, 1], then the transfer curve. A channel that overflowed to
// NaN (huge components of opposite signs) clips to 0.
double Encode(double linear) {
    if (!(linear > 0.0)) {
        return 0.0;
    }
    const double c = std::min(linear, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

std::uint8_t EightBits(double encoded) { return static_cast<std::uint8_t>(std::lround(encoded * 255.0)); }

} // namespace

Chromaticity ChromaticityOf(double X, double Y, double Z) {
    const double sum = X + Y + Z;
    if (sum == 0 || !std::isfinite(sum) || !std::isfinite(X / sum) || !std::isfinite(Y / sum)) {
        return {};
    }
    return {true, X / sum, Y / sum};
}

Srgb SrgbOf(double X, double Y, double Z) {
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
        return {};
    }
    double linear[3];
    Srgb color;
    color.defined = true;
    color.in_gamut = true;
    for (int channel = 0; channel < 3; ++channel) {
        const double *const row = kXyzToLinearSrgb[channel];
        linear[channel] = row[0] * X + row[1] * Y + row[2] * Z;
        if (!(linear[channel] >= -kGamutTolerance && linear[channel] <= 1 + kGamutTolerance)) {
            color.in_gamut = false;
        }
    }
    color.red = EightBits(Encode(linear[0]));
    color.green = EightBits(Encode(linear[1]));
    color.blue = EightBits(Encode(linear[2]));
    return color;
}

void FormatHex(const Srgb &color, char *text) {
    const std::uint8_t channels[] = {color.red, color.green, color.blue};
    text[0] = '#';
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHexDigits[channels[i] >> 4];
        text[2 + 2 * i] = kHexDigits[channels[i] & 0xF];
    }
    text[7] = '\0';
}

} // namespace ombel::tool
