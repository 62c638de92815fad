// SPDX-License-Identifier: MIT
// plot/plot.h - the CIE 1931 xy chromaticity diagram, as SVG, with colors on it.
//
// The picture stays small and renderable for any number of colors: colors
// that fall on the same spot (the same pixel at 1:1) with the same fill and
// verdict share one marker; past kMostMarkers markers, every color goes
// into square cells of 0.01 by 0.01, drawn as a density. A color outside
// the plotted ranges is drawn on the frame's edge, as an arrow its way; of
// the markers, the arrows in one slot along the frame share one.
#ifndef OMBEL_TOOLS_PLOT_PLOT_H
#define OMBEL_TOOLS_PLOT_PLOT_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "plot/point.h"

namespace ombel::tool {

struct PlotPoints;

struct LocusPoint {
    int nanometres;
    double x;
    double y;
};

// The spectral locus of the CIE 1931 2-degree observer from 380 to 700 nm,
// every 5 nm; sets *count.
const LocusPoint *SpectralLocus(std::size_t *count);

// The colors of a plot, gathered one at a time in input order; what it
// keeps does not grow past the bounds on markers and cells.
class Plot {
public:
    Plot();
    ~Plot();
    Plot(const Plot &) = delete;
    Plot &operator=(const Plot &) = delete;

    void Add(const PlotPoint &point);

    // The colors plotted, and of them those outside the plotted ranges.
    std::size_t colors() const;
    std::size_t outside() const;
    // Whether the colors are drawn as a density rather than as markers.
    bool density() const;

    // Writes the whole picture; false when writing fails. With no color to
    // plot, the diagram alone.
    bool Write(std::FILE *out) const;

    // What standard error says of the plot: one line each for the colors
    // without a chromaticity (their count, the first of them and why), for
    // those outside the ranges, and for no color at all; empty when all
    // were plotted inside.
    std::string Summary() const;

private:
    std::unique_ptr<PlotPoints> points_;
};

} // namespace ombel::tool

#endif
