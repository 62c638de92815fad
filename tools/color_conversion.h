// SPDX-License-Identifier: MIT
// color_conversion.h - a CIE XYZ color converted to its chromaticity and its
// sRGB value.
//
// sRGB has the transfer curve of IEC 61966-2-1 and the matrix CSS Color 4
// uses: derived in double precision from the sRGB primaries (0.64, 0.33),
// (0.30, 0.60), (0.15, 0.06) and the D65 white (0.3127, 0.3290) with Y = 1,
// XYZ to sRGB by its inverse. XYZ is taken relative to that white (the
// convention of CSS xyz-d65 colors), so every 8-bit sRGB color given as its
// exact XYZ comes back as itself.
#ifndef OMBEL_TOOLS_COLOR_CONVERSION_H
#define OMBEL_TOOLS_COLOR_CONVERSION_H

#include <cstdint>

namespace ombel::tool {

struct Chromaticity {
    // false when X + Y + Z is 0, a member is not finite, or x or y lies
    // beyond the range of a double (X + Y + Z tiny beside the members)
    bool defined = false;
    double x = 0;
    double y = 0;
    // When not defined, why, as a phrase: "a member is not finite",
    // "X + Y + Z is 0" or "X + Y + Z is tiny beside the members".
    const char *why_undefined = nullptr;
};

Chromaticity ChromaticityOf(double X, double Y, double Z);

struct Srgb {
    bool defined = false; // false when a component is not finite
    // Clipping changes none of the 8-bit channels: each encoded channel,
    // unclipped, lies within half a step (0.5 / 255) of 0..1.
    bool in_gamut = false;
    std::uint8_t red = 0; // 8-bit encoded channels, each clipped to [0, 1]
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

Srgb SrgbOf(double X, double Y, double Z);

} // namespace ombel::tool

#endif
