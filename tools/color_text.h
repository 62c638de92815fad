// SPDX-License-Identifier: MIT
// color_text.h - a color of the color view as the tool writes it: its sRGB
// value in hexadecimal, and a swatch of it for a terminal.
#ifndef OMBEL_TOOLS_COLOR_TEXT_H
#define OMBEL_TOOLS_COLOR_TEXT_H

#include "color_view.h"
#include "output.h"

namespace ombel::tool {

// "#rrggbb"; `text` holds at least 8 bytes.
void FormatHex(const Srgb &color, char *text);

// A swatch for a terminal: spaces on the color's background, in 24-bit
// color or as the nearest color of the 256-color cube.
void AppendSwatch(Output &out, const Srgb &srgb, bool true_color);

} // namespace ombel::tool

#endif
