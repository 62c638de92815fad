// SPDX-License-Identifier: MIT
// color_text.h - a converted color as the tool writes it: its sRGB
// value in hexadecimal, and a swatch of it for a terminal.
#ifndef OMBEL_TOOLS_COLOR_TEXT_H
#define OMBEL_TOOLS_COLOR_TEXT_H

#include <cstddef>

#include "color_conversion.h"
#include "output.h"

namespace ombel::tool {

// Writes "#rrggbb", kHexColorRoom bytes, from `p`, without a NUL; returns
// the end.
constexpr std::size_t kHexColorRoom = 7;
char *PutHex(char *p, const Srgb &color);

// A swatch for a terminal: spaces on the color's background, in 24-bit
// color or as the nearest color of the 256-color cube.
void AppendSwatch(Output &out, const Srgb &srgb, bool true_color);

} // namespace ombel::tool

#endif
