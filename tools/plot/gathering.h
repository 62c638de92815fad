// SPDX-License-Identifier: MIT
// plot/gathering.h - a plot's colors gathered for drawing: the page's pixels
// they land on, markers for the colors that share one, and past
// kMostMarkers markers, the density cells every color is counted in.
//
// Only drawing.cpp reads it, yet it is a header: gathering.cpp fills what
// drawing.cpp draws, and plot.h keeps both out of sight of the plot's users.
#ifndef OMBEL_TOOLS_PLOT_GATHERING_H
#define OMBEL_TOOLS_PLOT_GATHERING_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "plot/point.h"

namespace ombel::tool {

// Page geometry, in SVG user units (pixels when rendered at 1:1).
constexpr double kScale = 700; // units per chromaticity unit
constexpr double kLeft = 64;   // left edge of the plot area
constexpr double kTop = 40;    // top edge of the plot area
constexpr double kPlotWidth = kPlotXMax * kScale;
constexpr double kPlotHeight = kPlotYMax * kScale;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

inline double PageX(double x) { return kLeft + x * kScale; }
inline double PageY(double y) { return kTop + kPlotHeight - y * kScale; }

// Density cells: 0.01 by 0.01 of the plotted ranges.
constexpr double kCellSize = 0.01;
constexpr int kCellColumns = 80;
constexpr int kCellRows = 90;
static_assert(kCellColumns * kCellSize == kPlotXMax && kCellRows * kCellSize == kPlotYMax);

// A spot: a pixel of the picture and, inside the ranges, the fill and the
// verdict. For a color outside them, the tip of its arrow on the frame and
// its direction to the nearest eighth of a turn, in degrees; an arrow is
// black or red whatever its colors' fills, so those at one spot share it
// (fill 0, valid), and the marker counts their verdicts.
struct Spot {
    int page_x;
    int page_y;
    int direction; // -1 inside the ranges
    std::uint32_t fill;
    bool valid;

    bool operator==(const Spot &other) const {
        return page_x == other.page_x && page_y == other.page_y && direction == other.direction && fill == other.fill &&
               valid == other.valid;
    }
};

struct Marker {
    Spot spot;
    double x; // the first color's chromaticity
    double y;
    std::size_t count;
    std::size_t invalid; // of count; for a marker inside the ranges, 0 or count
    std::string text;    // the first color's string, cut as PlotPoint's is

    bool AnyInvalid() const { return invalid != 0; }
};

struct Cell {
    std::size_t count = 0;
    std::size_t invalid = 0;
    std::uint64_t red = 0; // sums of the 8-bit channels
    std::uint64_t green = 0;
    std::uint64_t blue = 0;

    // `colors` of one fill, `invalid_colors` of them invalid.
    void Add(std::uint32_t fill, std::size_t colors, std::size_t invalid_colors) {
        count += colors;
        invalid += invalid_colors;
        red += (fill >> 16) * std::uint64_t{colors};
        green += ((fill >> 8) & 0xFF) * std::uint64_t{colors};
        blue += (fill & 0xFF) * std::uint64_t{colors};
    }
    // The mean of the colors' fills.
    std::uint32_t Fill() const {
        const auto mean = [this](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + count / 2) / count); };
        return mean(red) << 16 | mean(green) << 8 | mean(blue);
    }
    bool MostlyInvalid() const { return 2 * invalid > count; }
};

inline std::size_t CellIndex(int row, int column) {
    return static_cast<std::size_t>(row) * kCellColumns + static_cast<std::size_t>(column);
}

// Colors outside the ranges, in a density: by the cell where they meet
// the frame and their direction to the nearest eighth of a turn.
struct EdgeCell {
    int column;
    int row;
    int eighths; // counterclockwise from the right
    bool operator<(const EdgeCell &other) const {
        return std::tie(row, column, eighths) < std::tie(other.row, other.column, other.eighths);
    }
};

struct SpotHash {
    std::size_t operator()(const Spot &spot) const {
        std::uint64_t h = static_cast<std::uint32_t>(spot.page_x);
        h = h * 0x9E3779B97F4A7C15u + static_cast<std::uint32_t>(spot.page_y);
        h = h * 0x9E3779B97F4A7C15u + static_cast<std::uint32_t>(spot.direction);
        h = h * 0x9E3779B97F4A7C15u + (spot.fill << 1 | (spot.valid ? 1u : 0u));
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Why a line is not plotted, besides a chromaticity's own reasons.
constexpr char kNumbersNotRead[] = "invalid, its numbers not read";
constexpr char kNoPlace[] = "x or y not finite";

// Lines the plot could not draw, by why: their numbers were not read, or
// the colors have no chromaticity (one count for each reason given).
struct Unplotted {
    const char *why;
    std::size_t count;
};

// The colors of a plot as they arrive, in input order.
struct PlotPoints {
    void Add(const PlotPoint &point);

    std::size_t colors = 0;
    std::size_t outside = 0;
    std::size_t without_chromaticity = 0;
    std::string first_without_chromaticity; // the color string
    const char *why_without_chromaticity = nullptr;
    std::vector<Unplotted> unplotted; // in the order each reason first came
    std::size_t UnplottedLines() const;
    bool density = false;
    std::vector<Marker> markers; // in the order of their first color
    std::unordered_map<Spot, std::size_t, SpotHash> marker_index;
    std::vector<Cell> cells; // inside the ranges, row by row from the top
    std::map<EdgeCell, Cell> edge_cells;

private:
    // Counts a marker's colors, or one color as a marker of one, in the
    // cell where they lie.
    void AddToCells(const Marker &colors);
    void CountUnplotted(const char *why);
    void SwitchToDensity();
};

} // namespace ombel::tool

#endif
