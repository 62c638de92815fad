// SPDX-License-Identifier: MIT
// plot/gathering.cpp - where each color lands on the page, and the markers and
// cells it is counted in.
#include "plot/gathering.h"

#include <algorithm>
#include <cmath>

namespace ombel::tool {
namespace {

std::uint32_t Packed(const Srgb &color) {
    return (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
}

// The cell of a chromaticity within the ranges.
int CellColumn(double x) { return std::clamp(static_cast<int>(std::floor(x / kCellSize)), 0, kCellColumns - 1); }
int CellRow(double y) {
    return std::clamp(static_cast<int>(std::floor((kPlotYMax - y) / kCellSize)), 0, kCellRows - 1);
}

} // namespace

void PlotPoints::AddToCells(const Marker &colors) {
    const Spot &spot = colors.spot;
    const int column = CellColumn(std::clamp(colors.x, 0.0, kPlotXMax));
    const int row = CellRow(std::clamp(colors.y, 0.0, kPlotYMax));
    if (spot.direction < 0) {
        cells[CellIndex(row, column)].Add(spot.fill, colors.count, colors.invalid);
    } else {
        edge_cells[{column, row, spot.direction / 45}].Add(spot.fill, colors.count, colors.invalid);
    }
}

void PlotPoints::SwitchToDensity() {
    density = true;
    cells.resize(static_cast<std::size_t>(kCellColumns) * kCellRows);
    for (const Marker &marker : markers) {
        AddToCells(marker);
    }
    markers = {};
    marker_index = {};
}

void PlotPoints::CountUnplotted(const char *why) {
    // A handful of reasons, each a constant of its own.
    for (Unplotted &reason : unplotted) {
        if (reason.why == why) {
            ++reason.count;
            return;
        }
    }
    unplotted.push_back({why, 1});
}

std::size_t PlotPoints::UnplottedLines() const {
    std::size_t lines = 0;
    for (const Unplotted &reason : unplotted) {
        lines += reason.count;
    }
    return lines;
}

void PlotPoints::Add(const PlotPoint &point) {
    if (!point.read) {
        CountUnplotted(kNumbersNotRead);
        return;
    }
    if (point.no_chromaticity != nullptr) {
        if (without_chromaticity++ == 0) {
            first_without_chromaticity = point.text;
            why_without_chromaticity = point.no_chromaticity;
        }
        CountUnplotted(point.no_chromaticity);
        return;
    }
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        CountUnplotted(kNoPlace); // no place on any plot
        return;
    }
    ++colors;
    const double x = std::clamp(point.x, 0.0, kPlotXMax);
    const double y = std::clamp(point.y, 0.0, kPlotYMax);
    Spot spot = {static_cast<int>(std::lround(PageX(x))), static_cast<int>(std::lround(PageY(y))), -1,
                 Packed(point.color), point.valid};
    if (x != point.x || y != point.y) {
        ++outside;
        // Towards the color from where it meets the frame, up positive, to
        // the nearest eighth: only at a corner does it vary, and arrows
        // there a degree apart would pile up past reading.
        const double degrees = std::atan2(point.y - y, point.x - x) / kRadiansPerDegree;
        spot.direction = static_cast<int>((std::lround(degrees / 45) + 8) % 8) * 45;
        spot.fill = 0;
        spot.valid = true;
    }
    const std::size_t invalid = point.valid ? 0 : 1;
    if (density) {
        AddToCells({spot, point.x, point.y, 1, invalid, {}});
        return;
    }
    const auto found = marker_index.find(spot);
    if (found != marker_index.end()) {
        Marker &marker = markers[found->second];
        ++marker.count;
        marker.invalid += invalid;
        return;
    }
    if (markers.size() == kMostMarkers) {
        SwitchToDensity();
        AddToCells({spot, point.x, point.y, 1, invalid, {}});
        return;
    }
    marker_index.emplace(spot, markers.size());
    markers.push_back({spot, point.x, point.y, 1, invalid, point.text});
}

} // namespace ombel::tool
