// SPDX-License-Identifier: MIT
// color_text.cpp - sRGB in hexadecimal, and the escape sequences of a
// terminal's background colors.
#include "color_text.h"

#include <cstdint>
#include <cstdio>

#include "hex.h"

namespace ombel::tool {

char *PutHex(char *p, const Srgb &color) {
    const std::uint8_t channels[] = {color.red, color.green, color.blue};
    *p++ = '#';
    for (const std::uint8_t channel : channels) {
        p = PutHexByte(p, channel);
    }
    return p;
}

// A swatch: spaces on the color's background.
void AppendSwatch(Output &out, const Srgb &srgb, bool true_color) {
    char *p = out.Reserve(64);
    if (true_color) {
        p += std::snprintf(p, 64, "\x1b[48;2;%u;%u;%um    \x1b[0m", srgb.red, srgb.green, srgb.blue);
    } else {
        // The nearest color of the 6x6x6 cube of 256-color terminals.
        const auto level = [](unsigned channel) {
            return channel < 48 ? 0u : channel < 115 ? 1u : (channel - 35) / 40;
        };
        const unsigned index = 16 + 36 * level(srgb.red) + 6 * level(srgb.green) + level(srgb.blue);
        p += std::snprintf(p, 64, "\x1b[48;5;%um    \x1b[0m", index);
    }
    out.Commit(p);
}

} // namespace ombel::tool
