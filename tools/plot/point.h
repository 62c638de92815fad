// SPDX-License-Identifier: MIT
// plot/point.h - a color as the plot is handed it, and the bounds that every
// part of the plot keeps to: the plotted ranges, the most markers, the
// longest title.
#ifndef OMBEL_TOOLS_PLOT_POINT_H
#define OMBEL_TOOLS_PLOT_POINT_H

#include <cstddef>
#include <string>

#include "color_conversion.h"

namespace ombel::tool {

struct PlotPoint {
    double x; // chromaticity, finite
    double y;
    Srgb color; // the marker's fill: the clipped sRGB value
    bool valid; // the parser's verdict
    // The color string's line, for the marker's title and the summary (its
    // bytes after a NUL too, as the text column shows them): no more
    // than its first kTitleMost bytes and the three after them, all that
    // their writers read (to finish a character that starts before the
    // cut, and to tell that the string goes on), however long the string.
    std::string text;
    // Why the color has no chromaticity ("X + Y + Z is 0"), x and y then
    // unused; null when it has one.
    const char *no_chromaticity = nullptr;
    // false for a line whose three numbers were not read: the plot counts
    // it among those it could not draw, and reads nothing else of it.
    bool read = true;
};

// The plotted ranges: x from 0 to kPlotXMax, y from 0 to kPlotYMax.
constexpr double kPlotXMax = 0.8;
constexpr double kPlotYMax = 0.9;

// Markers drawn at most; more colors make a density.
constexpr std::size_t kMostMarkers = 4000;

// Bytes of a color string a title holds at most; a longer one is cut at a
// character and ends in U+2026.
constexpr std::size_t kTitleMost = 200;

} // namespace ombel::tool

#endif
