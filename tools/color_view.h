// SPDX-License-Identifier: MIT
// color_view.h - what a CIE XYZ color looks like: its chromaticity and its
// sRGB value.
//
// sRGB is IEC 61966-2-1's, with XYZ taken relative to a D65 white of Y = 1
// (the convention of CSS xyz colors).
#ifndef OMBEL_TOOLS_COLOR_VIEW_H
#define OMBEL_TOOLS_COLOR_VIEW_H

#include <cstdint>

namespace ombel::tool {

struct Chromaticity {
    bool defined = false; // false when X + Y + Z is 0 or not finite
    double x = 0;
    double y = 0;
};

Chromaticity ChromaticityOf(double X, double Y, double Z);

struct Srgb {
    bool defined = false;  // false when a component is not finite
    bool in_gamut = false; // every linear channel within [-0.0001, 1.0001]
    std::uint8_t red = 0;  // 8-bit encoded channels, each clipped to [0, 1] first
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

Srgb SrgbOf(double X, double Y, double Z);

// "#rrggbb"; `text` holds at least 8 bytes.
void FormatHex(const Srgb &color, char *text);

} // namespace ombel::tool

#endif
