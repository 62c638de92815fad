// SPDX-License-Identifier: MIT
// srgb_gamut.h - the chromaticities that define sRGB: its red, green and
// blue primaries and its D65 white. The conversion derives its matrix from
// them, and the plot draws them.
#ifndef OMBEL_TOOLS_SRGB_GAMUT_H
#define OMBEL_TOOLS_SRGB_GAMUT_H

namespace ombel::tool {

struct XyPoint {
    double x;
    double y;
};

inline constexpr XyPoint kSrgbPrimaries[3] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}; // red, green, blue
inline constexpr XyPoint kD65White = {0.3127, 0.3290};

} // namespace ombel::tool

#endif
