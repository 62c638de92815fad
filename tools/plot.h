// SPDX-License-Identifier: MIT
// plot.h - the CIE 1931 xy chromaticity diagram, as SVG, with colors on it.
#ifndef OMBEL_TOOLS_PLOT_H
#define OMBEL_TOOLS_PLOT_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "color_view.h"

namespace ombel::tool {

struct PlotPoint {
    double x; // chromaticity
    double y;
    Srgb color; // the dot's fill: the clipped sRGB value
    bool valid; // the parser's verdict
};

// The plotted ranges: x from 0 to kPlotXMax, y from 0 to kPlotYMax.
constexpr double kPlotXMax = 0.8;
constexpr double kPlotYMax = 0.9;

struct LocusPoint {
    int nanometres;
    double x;
    double y;
};

// The spectral locus of the CIE 1931 2-degree observer from 380 to 700 nm,
// every 5 nm; sets *count.
const LocusPoint *SpectralLocus(std::size_t *count);

// Writes the whole picture; returns false when writing fails.
bool WritePlot(std::FILE *out, const std::vector<PlotPoint> &points);

} // namespace ombel::tool

#endif
