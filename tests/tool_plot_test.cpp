// SPDX-License-Identifier: MIT
// ombel-parse's plot: markers and density cells, the arrows for colors off
// the plot area, the legend, and the spectral locus the plot draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "plot/plot.h"

namespace {

std::string Written(const ombel::tool::Plot &plot) {
    std::FILE *file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(plot.Write(file));
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    return text;
}

// The colors that the titles count ("N colors" of cells, "... and N more"
// of markers).
std::size_t CountedColors(const std::string &svg) {
    std::size_t colors = 0;
    for (std::size_t at = svg.find("<title>"); at != std::string::npos; at = svg.find("<title>", at + 1)) {
        const std::string title = svg.substr(at + 7, svg.find("</title>", at) - at - 7);
        const std::size_t more = title.rfind(" and ");
        if (std::isdigit(static_cast<unsigned char>(title[0]))) {
            colors += std::stoul(title);
        } else {
            colors += 1 + (more == std::string::npos ? 0 : std::stoul(title.substr(more + 5)));
        }
    }
    return colors;
}

// Markers up to kMostMarkers distinct spots, however many colors share
// them; one more spot makes a density that keeps every color.
TEST(Plot, MarkersThenDensity) {
    ombel::tool::Plot plot;
    const auto point = [](std::size_t i) {
        // A pixel apart (at 700 a chromaticity unit), in rows of 80.
        return ombel::tool::PlotPoint{0.1 + (i % 80) / 700.0,
                                      0.1 + (i / 80) / 700.0,
                                      {true, true, 10, 20, 30},
                                      true,
                                      "color " + std::to_string(i)};
    };
    for (std::size_t i = 0; i + 1 < ombel::tool::kMostMarkers; ++i) {
        plot.Add(point(i));
        plot.Add(point(i));
    }
    ombel::tool::PlotPoint outside = point(0); // the last spot: an arrow
    outside.x = -1;
    plot.Add(outside);
    plot.Add(outside);
    EXPECT_FALSE(plot.density());
    EXPECT_EQ(plot.outside(), 2u);
    const std::string markers = Written(plot);
    EXPECT_EQ(CountedColors(markers), 2 * ombel::tool::kMostMarkers);
    EXPECT_NE(markers.find("<title>color 0 and 1 more</title>"), std::string::npos);

    plot.Add(point(ombel::tool::kMostMarkers));
    EXPECT_TRUE(plot.density());
    const std::string density = Written(plot);
    EXPECT_EQ(CountedColors(density), 2 * ombel::tool::kMostMarkers + 1);
    EXPECT_EQ(density.find("<circle class="), std::string::npos);
    EXPECT_NE(density.find("<title>2 colors outside the plot, from x 0 to 0.01, y 0.09 to 0.1</title>"),
              std::string::npos);
    EXPECT_LT(density.size(), markers.size() / 4);
}

// A density of kMostMarkers + 1 valid colors, one at the centre of each
// cell from the top row down, which leaves the rows from y 0.39 down empty.
void FillOneColorACell(ombel::tool::Plot &plot) {
    for (std::size_t i = 0; i <= ombel::tool::kMostMarkers; ++i) {
        const double x = (static_cast<double>(i % 80) + 0.5) / 100;
        const double y = ombel::tool::kPlotYMax - (static_cast<double>(i / 80) + 0.5) / 100;
        plot.Add({x, y, {true, true, 10, 20, 30}, true, "color " + std::to_string(i)});
    }
    ASSERT_TRUE(plot.density());
}

std::size_t Occurrences(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Every cell holding one color: the squares' sizes come from the log of
// the counts over the log of the largest, 0 over 0 but for a guard; and
// each title says "1 color" and where the cell lies.
// A long string is cut alike in the summary on standard error and in its
// marker's title: before a character across the cut, and after a stray byte
// that continues nothing, which stands alone.
TEST(Plot, SummaryAndTitleCutAlike) {
    const std::string head = "CIEXYZ:0/0/0 " + std::string(ombel::tool::kTitleMost - 14, 'x');
    const struct {
        std::string across; // bytes kTitleMost - 1 and kTitleMost on
        std::string summary_kept;
        std::string title_kept;
    } cases[] = {
        {"\xc3\xa9", "", ""},
        {"\xe2\x82\xac", "", ""},
        {"\x80\x80", "\\x80", "\\x80"},
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    for (const auto &c : cases) {
        const std::string text = head + c.across + "tail";
        ombel::tool::Plot plot;
        ombel::tool::PlotPoint black{0, 0, {}, true, text};
        black.no_chromaticity = "X + Y + Z is 0";
        plot.Add(black);
        plot.Add({0.3, 0.3, {true, true, 10, 20, 30}, true, text});
        EXPECT_EQ(plot.Summary().substr(0, 13 + head.size() + c.summary_kept.size() + ellipsis.size()),
                  "ombel-parse: " + head + c.summary_kept + ellipsis)
            << c.summary_kept;
        EXPECT_NE(Written(plot).find("<title>" + head + c.title_kept + ellipsis + "</title>"), std::string::npos)
            << c.title_kept;
    }
}

TEST(PlotDensity, OneColorACell) {
    ombel::tool::Plot plot;
    FillOneColorACell(plot);
    const std::string svg = Written(plot);
    for (const char *not_finite : {"nan", "NaN", "inf"}) {
        EXPECT_EQ(svg.find(not_finite), std::string::npos) << not_finite;
    }
    EXPECT_EQ(Occurrences(svg, "<title>1 color in x "), ombel::tool::kMostMarkers + 1);
    // Each square fills its whole cell.
    EXPECT_EQ(Occurrences(svg, "width=\"7\" height=\"7\" fill=\"#0a141e\" stroke=\"none\"><title>1 color in "),
              ombel::tool::kMostMarkers + 1);
    // The corners of the rows filled, and the first cell of the last one.
    for (const char *title : {"x 0 to 0.01, y 0.89 to 0.9", "x 0.79 to 0.8, y 0.89 to 0.9",
                              "x 0.79 to 0.8, y 0.4 to 0.41", "x 0 to 0.01, y 0.39 to 0.4"}) {
        EXPECT_EQ(Occurrences(svg, std::string("<title>1 color in ") + title + "</title>"), 1u) << title;
    }
    EXPECT_EQ(svg.find(">1 colors"), std::string::npos);
}

// A cell is ringed in red only when more than half of its colors are
// invalid; the legend explains the ring only when one is drawn.
TEST(PlotDensity, RingedWhenMostlyInvalid) {
    const struct {
        int valid;
        int invalid;
        const char *title;
        bool ringed;
    } kCells[] = {
        {1, 1, "2 colors, 1 invalid,", false}, {1, 2, "3 colors, 2 invalid,", true},
        {2, 1, "3 colors, 1 invalid,", false}, {0, 1, "1 color, 1 invalid,", true},
        {2, 2, "4 colors, 2 invalid,", false}, {3, 0, "3 colors", false},
    };
    for (const auto &cell : kCells) {
        ombel::tool::Plot plot;
        FillOneColorACell(plot);
        for (int i = 0; i < cell.valid + cell.invalid; ++i) {
            plot.Add({0.405, 0.055, {true, true, 200, 0, 0}, i >= cell.invalid, "in the cell"});
        }
        const std::string svg = Written(plot);
        const std::size_t title =
            svg.find(std::string("<title>") + cell.title + " in x 0.4 to 0.41, y 0.05 to 0.06</title>");
        ASSERT_NE(title, std::string::npos) << cell.title;
        const std::string square = svg.substr(svg.rfind("<rect", title), title - svg.rfind("<rect", title));
        EXPECT_EQ(square.find("class=\"invalid\"") != std::string::npos, cell.ringed) << square;
        EXPECT_EQ(square.find("stroke=\"none\"") == std::string::npos, cell.ringed) << square;
        EXPECT_EQ(Occurrences(svg, "<rect class=\"invalid\""), cell.ringed ? 1u : 0u) << cell.title;
        EXPECT_EQ(svg.find("a cell of mostly invalid colors") != std::string::npos, cell.ringed) << cell.title;
    }
}

constexpr double kPi = 3.14159265358979323846;

// A color outside the ranges, in a density, is an arrow on the frame that
// points to the nearest eighth of a turn, its tip on the side (or at the
// corner) it leaves by: x or y out of range alone, or both, and either side
// of the boundaries between eighths.
TEST(PlotDensity, EdgeArrowsPointTheNearestEighth) {
    const auto from_corner = [](double x, double y, double degrees) {
        return std::pair<double, double>{x + std::cos(degrees * kPi / 180), y + std::sin(degrees * kPi / 180)};
    };
    const struct {
        std::pair<double, double> color;
        int eighths;
    } kArrows[] = {
        {{1.5, 0.5}, 0},
        {from_corner(0.8, 0.9, 22.4), 0},
        {from_corner(0.8, 0.9, 22.6), 1},
        {from_corner(0.8, 0.9, 45), 1},
        {{0.4, 1.5}, 2}, // y alone out of range
        {from_corner(0, 0.9, 135), 3},
        {{-0.3, 0.5}, 4},
        {from_corner(0, 0, 225), 5},
        {{0.4, -0.5}, 6}, // y alone, below
        {from_corner(0.8, 0, 315), 7},
        {from_corner(0.8, 0, -22.4), 0},
        {from_corner(0.8, 0, -22.6), 7},
    };
    // The plot area's sides, in page units.
    constexpr double kLeftSide = 64;
    constexpr double kRightSide = 624;
    constexpr double kTopSide = 40;
    constexpr double kBottomSide = 670;
    for (const auto &arrow : kArrows) {
        const auto [x, y] = arrow.color;
        ombel::tool::Plot plot;
        FillOneColorACell(plot);
        plot.Add({x, y, {true, true, 0, 0, 200}, true, "outside"});
        EXPECT_EQ(plot.outside(), 1u);
        const std::string svg = Written(plot);
        ASSERT_EQ(Occurrences(svg, "<polygon class=\"outside"), 1u) << x << ", " << y;
        const std::size_t at = svg.find("points=\"", svg.find("<polygon class=\"outside")) + 8;
        double tip_x = 0, tip_y = 0, left_x = 0, left_y = 0, right_x = 0, right_y = 0;
        ASSERT_EQ(std::sscanf(svg.c_str() + at, "%lf,%lf %lf,%lf %lf,%lf", &tip_x, &tip_y, &left_x, &left_y, &right_x,
                              &right_y),
                  6);
        const double degrees =
            std::atan2(-(tip_y - (left_y + right_y) / 2), tip_x - (left_x + right_x) / 2) * 180 / kPi;
        const double expected = 45.0 * arrow.eighths;
        EXPECT_NEAR(std::remainder(degrees - expected, 360), 0, 2) << x << ", " << y << " points " << degrees;
        const int e = arrow.eighths;
        const bool right = e == 7 || e <= 1;
        const bool left = e >= 3 && e <= 5;
        const bool top = e >= 1 && e <= 3;
        const bool bottom = e >= 5;
        if (right || left) {
            EXPECT_EQ(tip_x, right ? kRightSide : kLeftSide) << x << ", " << y;
        }
        if (top || bottom) {
            EXPECT_EQ(tip_y, top ? kTopSide : kBottomSide) << x << ", " << y;
        }
        EXPECT_NE(svg.find("<title>1 color outside the plot, from x "), std::string::npos);
    }
}

// Arrows that the frame puts in one place are drawn once, red when any of
// their colors is invalid, their title counting the colors and the
// invalid ones: beyond a corner, at any angle, and by it on either side.
TEST(Plot, ArrowsAtOneSpotAreOne) {
    struct Color {
        double x;
        double y;
        bool valid;
    };
    const struct {
        const char *name;
        std::vector<Color> colors;
        const char *arrow; // the one arrow's class and the end of its title
        const char *title;
    } kCases[] = {
        {"one valid", {{-0.2, 1.2, true}}, "outside valid", "first: valid"},
        {"one invalid", {{-0.2, 1.2, false}}, "outside invalid", "first: invalid"},
        {"valid on invalid",
         {{-0.2, 1.2, true}, {-0.2, 1.2, false}},
         "outside invalid",
         "first and 1 more: 1 of 2 invalid"},
        {"beyond the corner, a few degrees apart",
         {{-0.2, 1.2, false}, {-0.3, 1.1, true}, {-0.15, 1.1, true}, {-0.25, 1.05, true}},
         "outside invalid",
         "first and 3 more: 1 of 4 invalid"},
        {"past the right side, a pixel apart, by the corner",
         {{1.2, 0.001, true}, {1.2, 0.002, true}, {1.3, 0.003, true}, {1.5, -0.0001, true}},
         "outside valid",
         "first and 3 more: all valid"},
        {"all invalid", {{0.4, -0.3, false}, {0.4, -0.3, false}}, "outside invalid", "first and 1 more: all invalid"},
        {"in one slot of the right side, 3.5 pixels apart",
         {{1.2, 0.45, true}, {1.3, 0.455, false}},
         "outside invalid",
         "first and 1 more: 1 of 2 invalid"},
    };
    for (const auto &c : kCases) {
        ombel::tool::Plot plot;
        std::string text = "first";
        for (const Color &color : c.colors) {
            plot.Add({color.x, color.y, {true, true, 10, 20, 30}, color.valid, text});
            text = "later";
        }
        const std::string svg = Written(plot);
        EXPECT_EQ(Occurrences(svg, "<polygon class=\"outside"), 1u) << c.name;
        const std::size_t at = svg.find(std::string("<polygon class=\"") + c.arrow + "\"");
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_EQ(svg.find("<title>", at), svg.find(std::string("<title>") + c.title + "</title>", at)) << c.name;
        EXPECT_EQ(CountedColors(svg), c.colors.size()) << c.name;
        // The legend explains the one arrow drawn, and no other.
        const bool red = std::string(c.arrow) == "outside invalid";
        EXPECT_EQ(svg.find(">invalid, outside<") != std::string::npos, red) << c.name;
        EXPECT_EQ(svg.find(">outside the plot, that way<") != std::string::npos, !red) << c.name;
    }
}

// Arrows across a side lie a slot (their width) apart or more, and clear
// of the corners, where the arrows of the colors beyond them lie: however
// close their colors, none hides part of another.
TEST(Plot, ArrowsASlotApart) {
    ombel::tool::Plot plot;
    for (int i = 0; i <= 400; ++i) {
        const double along = i / 400.0;
        const bool valid = i % 3 != 0;
        plot.Add({1.1, along * 0.9, {true, true, 10, 20, 30}, valid, "right"});
        plot.Add({-0.1, along * 0.9, {true, true, 10, 20, 30}, valid, "left"});
        plot.Add({along * 0.8, 1.1, {true, true, 10, 20, 30}, valid, "top"});
        plot.Add({along * 0.8, -0.1, {true, true, 10, 20, 30}, valid, "bottom"});
    }
    plot.Add({1.1, -0.3, {true, true, 10, 20, 30}, true, "beyond a corner"});
    ASSERT_FALSE(plot.density());
    const std::string svg = Written(plot);
    // Tips by side: right, left, top, bottom, each along its side.
    std::vector<double> tips[4];
    std::size_t corners = 0;
    for (std::size_t at = svg.find("<polygon class=\"outside"); at != std::string::npos;
         at = svg.find("<polygon class=\"outside", at + 1)) {
        double x = 0, y = 0, left_x = 0, left_y = 0, right_x = 0, right_y = 0;
        ASSERT_EQ(std::sscanf(svg.c_str() + svg.find("points=\"", at) + 8, "%lf,%lf %lf,%lf %lf,%lf", &x, &y, &left_x,
                              &left_y, &right_x, &right_y),
                  6);
        if (left_x == right_x) { // across the right or left side
            tips[x > left_x ? 0 : 1].push_back(y);
        } else if (left_y == right_y) { // across the top or bottom
            tips[y < left_y ? 2 : 3].push_back(x);
        } else {
            ++corners;
        }
    }
    EXPECT_EQ(corners, 1u);
    // Every slot filled but those by the corners: 630 and 560 units of side.
    const std::size_t slots[4] = {43, 43, 38, 38};
    const double ends[4][2] = {{40, 670}, {40, 670}, {64, 624}, {64, 624}};
    for (int side = 0; side < 4; ++side) {
        std::vector<double> &along = tips[side];
        EXPECT_EQ(along.size(), slots[side]) << side;
        std::sort(along.begin(), along.end());
        EXPECT_GE(along.front() - ends[side][0], 21) << side;
        EXPECT_GE(ends[side][1] - along.back(), 21) << side;
        for (std::size_t i = 1; i < along.size(); ++i) {
            EXPECT_GE(along[i] - along[i - 1], 14) << side << " at " << along[i];
        }
    }
    EXPECT_EQ(CountedColors(svg), 4 * 401 + 1u);
}

// The legend counts the lines the plot could not draw, by why, in either
// view; with every line plotted it says nothing of them.
TEST(Plot, LegendCountsTheLinesNotPlotted) {
    const auto unread = [] {
        ombel::tool::PlotPoint point{0, 0, {}, false, {}};
        point.read = false;
        return point;
    };
    const auto without = [](const char *why) {
        ombel::tool::PlotPoint point{0, 0, {}, true, "CIEXYZ:0/0/0"};
        point.no_chromaticity = why;
        return point;
    };
    for (const bool density : {false, true}) {
        ombel::tool::Plot plot;
        plot.Add({0.3, 0.3, {true, true, 10, 20, 30}, true, "plotted"});
        EXPECT_EQ(Written(plot).find("not plotted"), std::string::npos);
        if (density) {
            FillOneColorACell(plot);
        }
        for (int i = 0; i < 3; ++i) {
            plot.Add(unread());
        }
        plot.Add(without("X + Y + Z is 0"));
        plot.Add(without("a member is not finite"));
        plot.Add(without("X + Y + Z is 0"));
        plot.Add({std::nan(""), 0.3, {}, true, "no place"});
        const std::string svg = Written(plot);
        const std::size_t legend = svg.find("<g id=\"legend\"");
        std::size_t at = legend;
        for (const char *row : {">7 lines not plotted:<", ">3: invalid, its numbers not read<", ">2: X + Y + Z is 0<",
                                ">1: a member is not finite<", ">1: x or y not finite<"}) {
            const std::size_t found = svg.find(row, legend);
            EXPECT_GT(found, at) << row << (density ? " in a density" : " among markers");
            at = found;
        }
        EXPECT_EQ(plot.density(), density);
    }
    ombel::tool::Plot one;
    one.Add(unread());
    EXPECT_NE(Written(one).find(">1 line not plotted:<"), std::string::npos);
}

// The legend lies right of the plot area, over no color.
TEST(Plot, LegendBesideThePlotArea) {
    ombel::tool::Plot plot;
    plot.Add({0.79, 0.89, {true, true, 0, 0, 0}, true, "top right"});
    const std::string svg = Written(plot);
    const std::size_t legend = svg.find("<g id=\"legend\"");
    ASSERT_NE(legend, std::string::npos);
    double left = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + svg.find("x=\"", legend), "x=\"%lf\"", &left), 1);
    EXPECT_GT(left, 624);
    double page_width = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + svg.find("width=\""), "width=\"%lf\"", &page_width), 1);
    double legend_width = 0;
    ASSERT_EQ(std::sscanf(svg.c_str() + svg.find("width=\"", legend), "width=\"%lf\"", &legend_width), 1);
    EXPECT_LE(left + legend_width, page_width);
}

// The analytic multi-lobe fit of the color-matching functions (Wyman, Sloan
// and Shirley, 2013): an independent check of the tabulated locus where the
// fit is close, between 450 and 645 nm but for its weak spot at 505-520 nm.
double Lobe(double l, double mean, double below, double above) {
    const double t = (l - mean) / (l < mean ? below : above);
    return std::exp(-0.5 * t * t);
}

TEST(SpectralLocus, AgreesWithTheFitAndEnclosesTheGamut) {
    std::size_t count = 0;
    const ombel::tool::LocusPoint *locus = ombel::tool::SpectralLocus(&count);
    ASSERT_EQ(count, 65u);
    EXPECT_EQ(locus[0].nanometres, 380);
    EXPECT_EQ(locus[count - 1].nanometres, 700);
    for (std::size_t i = 0; i < count; ++i) {
        const double l = locus[i].nanometres;
        if (i > 0) {
            EXPECT_EQ(locus[i].nanometres - locus[i - 1].nanometres, 5);
        }
        if (l < 450 || l > 645 || (l >= 505 && l <= 520)) {
            continue;
        }
        const double x_bar = 1.056 * Lobe(l, 599.8, 37.9, 31.0) + 0.362 * Lobe(l, 442.0, 16.0, 26.7) -
                             0.065 * Lobe(l, 501.1, 20.4, 26.2);
        const double y_bar = 0.821 * Lobe(l, 568.8, 46.9, 40.5) + 0.286 * Lobe(l, 530.9, 16.3, 31.1);
        const double z_bar = 1.217 * Lobe(l, 437.0, 11.8, 36.0) + 0.681 * Lobe(l, 459.0, 26.0, 13.8);
        const double sum = x_bar + y_bar + z_bar;
        EXPECT_NEAR(locus[i].x, x_bar / sum, 0.01) << l << " nm";
        EXPECT_NEAR(locus[i].y, y_bar / sum, 0.01) << l << " nm";
    }
    // Every real color lies inside the locus closed by the line of purples:
    // the sRGB primaries and D65 among them (a ray-crossing count).
    const double inside[][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}};
    for (const auto &point : inside) {
        int crossings = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto &a = locus[i];
            const auto &b = locus[(i + 1) % count];
            if ((a.y > point[1]) != (b.y > point[1]) && point[0] < a.x + (point[1] - a.y) * (b.x - a.x) / (b.y - a.y)) {
                ++crossings;
            }
        }
        EXPECT_EQ(crossings % 2, 1) << point[0] << ", " << point[1];
    }
}

} // namespace
