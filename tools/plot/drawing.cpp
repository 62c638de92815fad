// SPDX-License-Identifier: MIT
// plot/drawing.cpp - draws the colors that gathering.cpp gathered, back to
// front: the frame and grid; clipped to the plot area, the region of real
// colors and the sRGB gamut in it, the colors, then over them the spectral
// locus, the line of purples, the gamut's edge and the D65 white point; the
// wavelengths; right of the plot area, the legend.
#include "plot/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "color_text.h"
#include "output.h"
#include "plot/gathering.h"
#include "srgb_gamut.h"

namespace ombel::tool {
namespace {

// The page around the plot area, whose geometry gathering.h gives.
constexpr double kRightMargin = 16; // on each side of the legend, right of the plot area
constexpr double kBottomMargin = 56;
constexpr double kPageHeight = kTop + kPlotHeight + kBottomMargin;

// Under text drawn over colors: a white outline, painted before the
// glyphs, that keeps them legible on any fill.
constexpr char kHalo[] = " stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";

// The CIE 1931 2-degree observer's spectral locus, every 5 nm, as the
// CIE tabulates its chromaticity coordinates. (The analytic multi-lobe fit
// of the color-matching functions strays up to 0.15 in x below 400 nm and
// above 660 nm, where chromaticity is most sensitive to the tails.)
constexpr LocusPoint kSpectralLocus[] = {
    {380, 0.1741, 0.0050}, {385, 0.1740, 0.0050}, {390, 0.1738, 0.0049}, {395, 0.1736, 0.0049}, {400, 0.1733, 0.0048},
    {405, 0.1730, 0.0048}, {410, 0.1726, 0.0048}, {415, 0.1721, 0.0048}, {420, 0.1714, 0.0051}, {425, 0.1703, 0.0058},
    {430, 0.1689, 0.0069}, {435, 0.1669, 0.0086}, {440, 0.1644, 0.0109}, {445, 0.1611, 0.0138}, {450, 0.1566, 0.0177},
    {455, 0.1510, 0.0227}, {460, 0.1440, 0.0297}, {465, 0.1355, 0.0399}, {470, 0.1241, 0.0578}, {475, 0.1096, 0.0868},
    {480, 0.0913, 0.1327}, {485, 0.0687, 0.2007}, {490, 0.0454, 0.2950}, {495, 0.0235, 0.4127}, {500, 0.0082, 0.5384},
    {505, 0.0039, 0.6548}, {510, 0.0139, 0.7502}, {515, 0.0389, 0.8120}, {520, 0.0743, 0.8338}, {525, 0.1142, 0.8262},
    {530, 0.1547, 0.8059}, {535, 0.1929, 0.7816}, {540, 0.2296, 0.7543}, {545, 0.2658, 0.7243}, {550, 0.3016, 0.6923},
    {555, 0.3373, 0.6589}, {560, 0.3731, 0.6245}, {565, 0.4087, 0.5896}, {570, 0.4441, 0.5547}, {575, 0.4788, 0.5202},
    {580, 0.5125, 0.4866}, {585, 0.5448, 0.4544}, {590, 0.5752, 0.4242}, {595, 0.6029, 0.3965}, {600, 0.6270, 0.3725},
    {605, 0.6482, 0.3514}, {610, 0.6658, 0.3340}, {615, 0.6801, 0.3197}, {620, 0.6915, 0.3083}, {625, 0.7006, 0.2993},
    {630, 0.7079, 0.2920}, {635, 0.7140, 0.2859}, {640, 0.7190, 0.2809}, {645, 0.7230, 0.2770}, {650, 0.7260, 0.2740},
    {655, 0.7283, 0.2717}, {660, 0.7300, 0.2700}, {665, 0.7311, 0.2689}, {670, 0.7320, 0.2680}, {675, 0.7327, 0.2673},
    {680, 0.7334, 0.2666}, {685, 0.7340, 0.2660}, {690, 0.7344, 0.2656}, {695, 0.7346, 0.2654}, {700, 0.7347, 0.2653},
};

// Far-off points stay far off the page rather than overflow.
std::string Coordinate(double value) {
    const long tenths = std::lround(std::clamp(value, -1e6, 1e6) * 10);
    std::string text = std::to_string(tenths / 10);
    const long fraction = std::labs(tenths % 10);
    if (tenths < 0 && tenths > -10) {
        text = "-" + text;
    }
    if (fraction != 0) {
        text += "." + std::to_string(fraction);
    }
    return text;
}

std::string Point(double x, double y) { return Coordinate(PageX(x)) + "," + Coordinate(PageY(y)); }

// The corners of the sRGB triangle, as polygon points.
std::string GamutPoints() {
    return Point(kSrgbPrimaries[0].x, kSrgbPrimaries[0].y) + " " + Point(kSrgbPrimaries[1].x, kSrgbPrimaries[1].y) +
           " " + Point(kSrgbPrimaries[2].x, kSrgbPrimaries[2].y);
}

class Svg {
public:
    explicit Svg(std::FILE *out) : out_(out) {}
    void Line(const std::string &text) {
        ok_ = ok_ && std::fputs(text.c_str(), out_) >= 0 && std::fputc('\n', out_) != EOF;
    }
    bool ok() const { return ok_; }

private:
    std::FILE *out_;
    bool ok_ = true;
};

// The tenths on the x axis, 0 to 8: counted in whole numbers, since a
// tenth computed in x87's wider registers is not the double it is
// compared with.
constexpr int kXTenths = 8;
static_assert(kXTenths == kPlotXMax * 10);

void DrawFrame(Svg &svg) {
    svg.Line("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
    svg.Line("<text x=\"" + Coordinate(PageX(kPlotXMax / 2)) +
             "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">CIE 1931 xy chromaticity</text>");
    svg.Line("<g stroke=\"#e0e0e0\" stroke-width=\"1\">");
    for (int tick = 1; tick < 9; ++tick) {
        const double value = tick / 10.0;
        if (tick < kXTenths) {
            svg.Line("<line x1=\"" + Coordinate(PageX(value)) + "\" y1=\"" + Coordinate(PageY(0)) + "\" x2=\"" +
                     Coordinate(PageX(value)) + "\" y2=\"" + Coordinate(PageY(kPlotYMax)) + "\"/>");
        }
        svg.Line("<line x1=\"" + Coordinate(PageX(0)) + "\" y1=\"" + Coordinate(PageY(value)) + "\" x2=\"" +
                 Coordinate(PageX(kPlotXMax)) + "\" y2=\"" + Coordinate(PageY(value)) + "\"/>");
    }
    svg.Line("</g>");
    // The plot area, with its ranges for whoever reads the picture back.
    svg.Line("<rect id=\"plot-area\" x=\"" + Coordinate(kLeft) + "\" y=\"" + Coordinate(kTop) + "\" width=\"" +
             Coordinate(kPlotWidth) + "\" height=\"" + Coordinate(kPlotHeight) +
             "\" data-x-max=\"0.8\" data-y-max=\"0.9\" fill=\"none\" stroke=\"#000000\"/>");
    svg.Line("<g font-size=\"12\" fill=\"#000000\">");
    for (int tick = 0; tick < 10; ++tick) {
        const double value = tick / 10.0;
        const std::string label = tick == 0 ? "0" : "0." + std::to_string(tick);
        if (tick <= kXTenths) {
            svg.Line("<line x1=\"" + Coordinate(PageX(value)) + "\" y1=\"" + Coordinate(PageY(0)) + "\" x2=\"" +
                     Coordinate(PageX(value)) + "\" y2=\"" + Coordinate(PageY(0) + 6) + "\" stroke=\"#000000\"/>");
            svg.Line("<text x=\"" + Coordinate(PageX(value)) + "\" y=\"" + Coordinate(PageY(0) + 20) +
                     "\" text-anchor=\"middle\">" + label + "</text>");
        }
        svg.Line("<line x1=\"" + Coordinate(PageX(0) - 6) + "\" y1=\"" + Coordinate(PageY(value)) + "\" x2=\"" +
                 Coordinate(PageX(0)) + "\" y2=\"" + Coordinate(PageY(value)) + "\" stroke=\"#000000\"/>");
        svg.Line("<text x=\"" + Coordinate(PageX(0) - 10) + "\" y=\"" + Coordinate(PageY(value) + 4) +
                 "\" text-anchor=\"end\">" + label + "</text>");
    }
    svg.Line("<text x=\"" + Coordinate(PageX(kPlotXMax / 2)) + "\" y=\"" + Coordinate(PageY(0) + 42) +
             "\" text-anchor=\"middle\" font-size=\"14\" font-style=\"italic\">x</text>");
    svg.Line("<text x=\"" + Coordinate(PageX(0) - 44) + "\" y=\"" + Coordinate(PageY(kPlotYMax / 2)) +
             "\" text-anchor=\"middle\" font-size=\"14\" font-style=\"italic\">y</text>");
    svg.Line("</g>");
}

constexpr std::size_t kLocusSize = sizeof kSpectralLocus / sizeof kSpectralLocus[0];

// The locus through its tabulated points as a smooth curve: cubic Bezier
// segments with Catmull-Rom tangents.
std::string LocusCurve() {
    const auto at = [](std::size_t i) { return kSpectralLocus[std::min(i, kLocusSize - 1)]; };
    std::string path = "M" + Point(kSpectralLocus[0].x, kSpectralLocus[0].y);
    for (std::size_t i = 0; i + 1 < kLocusSize; ++i) {
        const LocusPoint before = at(i == 0 ? 0 : i - 1);
        const LocusPoint from = at(i);
        const LocusPoint to = at(i + 1);
        const LocusPoint after = at(i + 2);
        path += " C" + Point(from.x + (to.x - before.x) / 6, from.y + (to.y - before.y) / 6) + " " +
                Point(to.x - (after.x - from.x) / 6, to.y - (after.y - from.y) / 6) + " " + Point(to.x, to.y);
    }
    return path;
}

bool IsLabelled(int nanometres) {
    for (const int labelled : {460, 480, 490, 500, 510, 520, 540, 560, 580, 600, 620, 700}) {
        if (nanometres == labelled) {
            return true;
        }
    }
    return false;
}

// Behind the colors: the region of real colors, closed by the line of
// purples, and the sRGB gamut in it.
void DrawRegions(Svg &svg) {
    svg.Line("<path d=\"" + LocusCurve() + " Z\" fill=\"#eeeeee\" stroke=\"none\"/>");
    svg.Line("<polygon points=\"" + GamutPoints() + "\" fill=\"#ffffff\" stroke=\"none\"/>");
}

// The locus, the line of purples and the gamut's edge.
void DrawOutlines(Svg &svg) {
    svg.Line("<path id=\"spectral-locus\" d=\"" + LocusCurve() +
             "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>");
    const LocusPoint &violet = kSpectralLocus[0];
    const LocusPoint &red = kSpectralLocus[kLocusSize - 1];
    svg.Line("<line id=\"line-of-purples\" x1=\"" + Coordinate(PageX(violet.x)) + "\" y1=\"" +
             Coordinate(PageY(violet.y)) + "\" x2=\"" + Coordinate(PageX(red.x)) + "\" y2=\"" +
             Coordinate(PageY(red.y)) + "\" stroke=\"#7a3e9d\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>");
    svg.Line("<polygon id=\"srgb-gamut\" points=\"" + GamutPoints() +
             "\" fill=\"none\" stroke=\"#555555\" stroke-width=\"1.5\"/>");
    svg.Line("<text x=\"" + Coordinate(PageX(kSrgbPrimaries[1].x) + 10) + "\" y=\"" +
             Coordinate(PageY(kSrgbPrimaries[1].y) - 4) + "\" font-size=\"12\" fill=\"#555555\"" + kHalo +
             ">sRGB</text>");
}

// Whether a label of `characters` digits centred at (x, y - 4) lies inside
// the plot area, clear of the frame.
bool FitsInPlotArea(double x, double y, int characters) {
    const double half_width = 3.5 * characters + 2;
    return x - half_width >= kLeft && x + half_width <= kLeft + kPlotWidth && y - 12 >= kTop &&
           y + 2 <= kTop + kPlotHeight;
}

// A few wavelengths, labelled away from the white point, a little turned
// from there where that leaves the plot area, or else inside the locus (500
// and 510 nm, by the frame).
void DrawWavelengths(Svg &svg) {
    svg.Line("<g id=\"wavelengths\" font-size=\"11\" fill=\"#333333\">");
    for (const LocusPoint &point : kSpectralLocus) {
        if (!IsLabelled(point.nanometres)) {
            continue;
        }
        const double x = PageX(point.x);
        const double y = PageY(point.y);
        const double away = std::atan2(y - PageY(kD65White.y), x - PageX(kD65White.x));
        const std::string label = std::to_string(point.nanometres);
        const int characters = static_cast<int>(label.size());
        double dx = 0;
        double dy = 0;
        for (const double turn : {0, 30, -30, 180}) {
            const double angle = away + turn * kRadiansPerDegree;
            dx = std::cos(angle);
            dy = std::sin(angle);
            if (FitsInPlotArea(x + 20 * dx, y + 20 * dy + 4, characters)) {
                break;
            }
        }
        svg.Line("<line x1=\"" + Coordinate(x) + "\" y1=\"" + Coordinate(y) + "\" x2=\"" + Coordinate(x + 6 * dx) +
                 "\" y2=\"" + Coordinate(y + 6 * dy) + "\" stroke=\"#333333\"/>");
        svg.Line("<text x=\"" + Coordinate(x + 20 * dx) + "\" y=\"" + Coordinate(y + 20 * dy + 4) +
                 "\" text-anchor=\"middle\"" + kHalo + ">" + label + "</text>");
    }
    svg.Line("</g>");
}

// The D65 white point: a ring wider than a marker, so that a color there
// shows inside it, over a white one that keeps it legible on any fill.
constexpr double kWhitePointRadius = 10;

std::string WhitePointRing(double x, double y, double radius) {
    const std::string centre = "cx=\"" + Coordinate(x) + "\" cy=\"" + Coordinate(y) + "\"";
    return "<circle " + centre + " r=\"" + Coordinate(radius) +
           "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3.5\"/><circle " + centre + " r=\"" +
           Coordinate(radius) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/><circle " + centre +
           " r=\"2\" fill=\"#000000\"/>";
}

void DrawWhitePoint(Svg &svg) {
    const double x = PageX(kD65White.x);
    const double y = PageY(kD65White.y);
    svg.Line("<g id=\"d65\">" + WhitePointRing(x, y, kWhitePointRadius) + "<text x=\"" + Coordinate(x + 11) +
             "\" y=\"" + Coordinate(y - 11) + "\" font-size=\"12\"" + kHalo + ">D65</text></g>");
}

std::string Fill(std::uint32_t packed) {
    Srgb color;
    color.red = static_cast<std::uint8_t>(packed >> 16);
    color.green = static_cast<std::uint8_t>(packed >> 8);
    color.blue = static_cast<std::uint8_t>(packed);
    char hex[kHexColorRoom];
    return {hex, PutHex(hex, color)};
}

// Page geometry of markers.
constexpr double kMarkerRadius = 6;
constexpr double kDiamondRadius = 8;
constexpr double kArrowLength = 14;
constexpr double kArrowHalfWidth = 7;

// Where an arrow lies, for the legend or on the frame.
enum class ArrowPlace : std::uint8_t { kAnywhere, kInsideFrame };

// An arrow with its tip at (x, y), pointing `degrees` counterclockwise from
// the page's right; its body lies behind the tip. On the frame, it is moved
// along the frame where it would stick out of a corner.
std::string ArrowPoints(double x, double y, double degrees, double size = 1,
                        ArrowPlace place = ArrowPlace::kInsideFrame) {
    const double radians = degrees * kRadiansPerDegree;
    const double ux = std::cos(radians);
    const double uy = -std::sin(radians);
    const double length = kArrowLength * size;
    const double half_width = kArrowHalfWidth * size;
    const double base_x = x - length * ux;
    const double base_y = y - length * uy;
    double xs[3] = {x, base_x - half_width * uy, base_x + half_width * uy};
    double ys[3] = {y, base_y + half_width * ux, base_y - half_width * ux};
    const auto shift = [](double *values, double low, double high) {
        const auto [least, most] = std::minmax({values[0], values[1], values[2]});
        const double by = least < low ? low - least : most > high ? high - most : 0;
        for (int i = 0; i < 3; ++i) {
            values[i] += by;
        }
    };
    if (place == ArrowPlace::kInsideFrame) {
        shift(xs, kLeft, kLeft + kPlotWidth);
        shift(ys, kTop, kTop + kPlotHeight);
    }
    return Coordinate(xs[0]) + "," + Coordinate(ys[0]) + " " + Coordinate(xs[1]) + "," + Coordinate(ys[1]) + " " +
           Coordinate(xs[2]) + "," + Coordinate(ys[2]);
}

std::string DiamondPoints(double x, double y) {
    return Coordinate(x) + "," + Coordinate(y - kDiamondRadius) + " " + Coordinate(x + kDiamondRadius) + "," +
           Coordinate(y) + " " + Coordinate(x) + "," + Coordinate(y + kDiamondRadius) + " " +
           Coordinate(x - kDiamondRadius) + "," + Coordinate(y);
}

const char *Stroke(bool valid) {
    return valid ? "\" stroke=\"#000000\" stroke-width=\"1.5\"" : "\" stroke=\"#d00000\" stroke-width=\"2\"";
}

// Arrows on the frame stand off the colors beside them, which are often
// their own: black, or red for invalid colors, outlined in white.
std::string ArrowPaint(bool valid) {
    return std::string(" fill=\"") + (valid ? "#000000" : "#d00000") +
           "\" stroke=\"#ffffff\" stroke-width=\"1.5\" stroke-linejoin=\"round\"";
}

std::string Colors(std::size_t count) { return std::to_string(count) + (count == 1 ? " color" : " colors"); }

// A cell's square, from a fifth of the cell for one color to the whole
// cell for the most: its side grows with the square of the count's log.
// The plain log would crowd the many (a few hundred beside a thousand,
// where colors gather) into squares of nearly one size.
double CellSide(std::size_t count, std::size_t most) {
    const double share = most > 1 ? std::log(static_cast<double>(count)) / std::log(static_cast<double>(most)) : 1;
    return kCellSize * kScale * (0.2 + 0.8 * share * share);
}

// An arrow of a density, of one size: the cells' scale would make the
// rare ones too small to see.
constexpr double kDensityArrowSize = 0.75;

// A legend row: a symbol drawn at (x, y), then the text.
struct LegendRow {
    std::function<std::string(double x, double y)> symbol;
    std::string text;
};

double LegendWidth(const std::vector<LegendRow> &rows) {
    std::size_t longest = 0;
    for (const LegendRow &row : rows) {
        longest = std::max(longest, row.text.size());
    }
    return 34 + 6.8 * static_cast<double>(longest);
}

// Right of the plot area, where it cannot hide a color.
void DrawLegend(Svg &svg, const std::vector<LegendRow> &rows) {
    const double width = LegendWidth(rows);
    const double height = 12 + 22 * static_cast<double>(rows.size());
    const double left = kLeft + kPlotWidth + kRightMargin;
    const double top = kTop;
    svg.Line("<g id=\"legend\" font-size=\"12\"><rect x=\"" + Coordinate(left) + "\" y=\"" + Coordinate(top) +
             "\" width=\"" + Coordinate(width) + "\" height=\"" + Coordinate(height) +
             "\" fill=\"#ffffff\" stroke=\"#999999\"/>");
    double y = top + 17;
    for (const LegendRow &row : rows) {
        svg.Line(row.symbol(left + 14, y) + "<text x=\"" + Coordinate(left + 28) + "\" y=\"" + Coordinate(y + 4) +
                 "\">" + row.text + "</text>");
        y += 22;
    }
    svg.Line("</g>");
}

LegendRow OutsideRow(bool valid, const char *text) {
    return {[valid](double x, double y) {
                return "<polygon points=\"" + ArrowPoints(x + 7, y, 0, 1, ArrowPlace::kAnywhere) + "\"" +
                       ArrowPaint(valid) + "/>";
            },
            text};
}

LegendRow LineRow(const char *paint, const char *text) {
    return {[paint](double x, double y) {
                return "<line x1=\"" + Coordinate(x - 7) + "\" y1=\"" + Coordinate(y) + "\" x2=\"" + Coordinate(x + 7) +
                       "\" y2=\"" + Coordinate(y) + "\" " + paint + "/>";
            },
            text};
}

// The drawing the colors lie on, each part as the plot draws it.
void AppendReferenceRows(std::vector<LegendRow> &rows) {
    rows.push_back(LineRow("stroke=\"#000000\" stroke-width=\"1.5\"", "spectral locus, in nm"));
    rows.push_back(LineRow("stroke=\"#7a3e9d\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"", "line of purples"));
    rows.push_back({[](double x, double y) {
                        return "<polygon points=\"" + Coordinate(x - 7) + "," + Coordinate(y + 6) + " " +
                               Coordinate(x + 7) + "," + Coordinate(y + 6) + " " + Coordinate(x) + "," +
                               Coordinate(y - 6) + "\" fill=\"#ffffff\" stroke=\"#555555\" stroke-width=\"1.5\"/>";
                    },
                    "sRGB gamut"});
    rows.push_back({[](double x, double y) {
                        return "<rect x=\"" + Coordinate(x - 7) + "\" y=\"" + Coordinate(y - 6) +
                               "\" width=\"14\" height=\"12\" fill=\"#eeeeee\" stroke=\"#999999\"/>";
                    },
                    "real colors outside sRGB"});
    rows.push_back({[](double x, double y) { return WhitePointRing(x, y, 7); }, "D65 white point"});
}

} // namespace

const LocusPoint *SpectralLocus(std::size_t *count) {
    *count = kLocusSize;
    return kSpectralLocus;
}

Plot::Plot() : points_(std::make_unique<PlotPoints>()) {}
Plot::~Plot() = default;

void Plot::Add(const PlotPoint &point) { points_->Add(point); }

std::size_t Plot::colors() const { return points_->colors; }
std::size_t Plot::outside() const { return points_->outside; }
bool Plot::density() const { return points_->density; }

namespace {

// What an arrow's title says of its colors' verdicts: the worst, and of
// how many.
std::string ArrowVerdicts(const Marker &marker) {
    if (marker.invalid == 0) {
        return marker.count == 1 ? "valid" : "all valid";
    }
    if (marker.invalid == marker.count) {
        return marker.count == 1 ? "invalid" : "all invalid";
    }
    return std::to_string(marker.invalid) + " of " + std::to_string(marker.count) + " invalid";
}

// Valid colors are circles ringed in black; invalid ones, diamonds ringed
// in red; either outside the ranges, an arrow on the frame, red when any
// of its colors is invalid. A title names the color string, or the first
// of those merged, and for an arrow the verdicts.
void DrawMarker(Svg &svg, const Marker &marker) {
    const Spot &spot = marker.spot;
    const double x = spot.page_x;
    const double y = spot.page_y;
    std::string element;
    std::string tag;
    std::string verdicts;
    if (spot.direction >= 0) {
        tag = "polygon";
        element = std::string("<polygon class=\"outside ") + (marker.AnyInvalid() ? "invalid" : "valid") +
                  "\" points=\"" + ArrowPoints(x, y, spot.direction) + "\"" + ArrowPaint(!marker.AnyInvalid());
        if (marker.count > 1) {
            element += " data-invalid=\"" + std::to_string(marker.invalid) + "\"";
        }
        verdicts = ": " + ArrowVerdicts(marker);
    } else if (spot.valid) {
        tag = "circle";
        element = "<circle class=\"valid\" cx=\"" + Coordinate(x) + "\" cy=\"" + Coordinate(y) + "\" r=\"" +
                  Coordinate(kMarkerRadius) + "\" fill=\"" + Fill(spot.fill) + Stroke(spot.valid);
    } else {
        tag = "polygon";
        element = "<polygon class=\"invalid\" points=\"" + DiamondPoints(x, y) + "\" fill=\"" + Fill(spot.fill) +
                  Stroke(spot.valid);
    }
    std::string title = XmlText(marker.text, kTitleMost);
    if (marker.count > 1) {
        element += " data-count=\"" + std::to_string(marker.count) + "\"";
        title += " and " + std::to_string(marker.count - 1) + " more";
    }
    svg.Line(element + "><title>" + title + verdicts + "</title></" + tag + ">");
}

// A multiple of 0.01 as the axes write it: 0, 0.05, 0.1, 0.8.
std::string Hundredths(int hundredths) {
    std::string text = std::to_string(hundredths / 100);
    const int fraction = hundredths % 100;
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            text += static_cast<char>('0' + fraction % 10);
        }
    }
    return text;
}

// What a cell holds, then where it lies: its x and y ranges (for an arrow,
// of the cell where its colors meet the frame).
std::string CellTitle(const Cell &cell, int column, int row, const char *where) {
    std::string title = Colors(cell.count);
    if (cell.invalid != 0) {
        title += ", " + std::to_string(cell.invalid) + " invalid,";
    }
    const int bottom = kCellRows - 1 - row;
    return title + where + "x " + Hundredths(column) + " to " + Hundredths(column + 1) + ", y " + Hundredths(bottom) +
           " to " + Hundredths(bottom + 1);
}

const char *CellClass(const Cell &cell) { return cell.MostlyInvalid() ? " class=\"invalid\"" : ""; }

// The most colors a cell inside the ranges holds.
std::size_t MostInACell(const std::vector<Cell> &cells) {
    std::size_t most = 1;
    for (const Cell &cell : cells) {
        most = std::max(most, cell.count);
    }
    return most;
}

// Cells filled with the mean of their colors, the mostly invalid ones
// ringed in red.
void DrawDensity(Svg &svg, const std::vector<Cell> &cells, const std::map<EdgeCell, Cell> &edge_cells) {
    const std::size_t most = MostInACell(cells);
    svg.Line("<g id=\"density\" stroke=\"#d00000\" stroke-width=\"1\">");
    for (int row = 0; row < kCellRows; ++row) {
        for (int column = 0; column < kCellColumns; ++column) {
            const Cell &cell = cells[CellIndex(row, column)];
            if (cell.count == 0) {
                continue;
            }
            const double side = CellSide(cell.count, most);
            const double x = PageX((column + 0.5) * kCellSize) - side / 2;
            const double y = PageY(kPlotYMax - (row + 0.5) * kCellSize) - side / 2;
            svg.Line("<rect" + std::string(CellClass(cell)) + " x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) +
                     "\" width=\"" + Coordinate(side) + "\" height=\"" + Coordinate(side) + "\" fill=\"" +
                     Fill(cell.Fill()) + (cell.MostlyInvalid() ? "\"" : "\" stroke=\"none\"") + "><title>" +
                     CellTitle(cell, column, row, " in ") + "</title></rect>");
        }
    }
    for (const auto &[edge, cell] : edge_cells) {
        // The tip on the frame where the arrow points out of it.
        const int eighths = edge.eighths;
        double x = PageX((edge.column + 0.5) * kCellSize);
        double y = PageY(kPlotYMax - (edge.row + 0.5) * kCellSize);
        if (eighths == 7 || eighths <= 1) {
            x = kLeft + kPlotWidth;
        } else if (eighths >= 3 && eighths <= 5) {
            x = kLeft;
        }
        if (eighths >= 1 && eighths <= 3) {
            y = kTop;
        } else if (eighths >= 5) {
            y = kTop + kPlotHeight;
        }
        svg.Line("<polygon class=\"outside" + std::string(cell.MostlyInvalid() ? " invalid" : "") + "\" points=\"" +
                 ArrowPoints(x, y, 45.0 * eighths, kDensityArrowSize) + "\"" + ArrowPaint(!cell.MostlyInvalid()) +
                 "><title>" + CellTitle(cell, edge.column, edge.row, " outside the plot, from ") +
                 "</title></polygon>");
    }
    svg.Line("</g>");
}

// What the legend has to explain beyond the reference drawing.
struct Marks {
    bool valid_outside = false;   // a valid (or mostly valid) arrow
    bool invalid_outside = false; // an invalid (or mostly invalid) arrow
    bool invalid_cell = false;    // a cell ringed in red
};

// Arrows across a side lie in slots of their width along it, so that two
// never overlap in part; the first and last slots of a side are left to
// the arrows of the colors beyond its corners, which point between the
// sides.
constexpr int kArrowSlot = 2 * static_cast<int>(kArrowHalfWidth);
static_assert(static_cast<int>(kPlotWidth) % kArrowSlot == 0 && static_cast<int>(kPlotHeight) % kArrowSlot == 0);

// The middle of the slot that holds `at` along a side from `start`.
int SlotMiddle(int at, int start, double side) {
    const int last = static_cast<int>(side) / kArrowSlot - 2;
    return start + std::clamp((at - start) / kArrowSlot, 1, last) * kArrowSlot + kArrowSlot / 2;
}

// The markers' arrows as drawn: in their slots, and those in one slot that
// point one way are one arrow, which counts them all, in the order of their
// first color.
std::vector<Marker> ArrowsDrawn(const std::vector<Marker> &markers) {
    std::vector<Marker> arrows;
    std::map<std::tuple<int, int, int>, std::size_t> index;
    for (Marker marker : markers) {
        Spot &spot = marker.spot;
        if (spot.direction < 0) {
            continue;
        }
        if (spot.direction == 0 || spot.direction == 180) {
            spot.page_y = SlotMiddle(spot.page_y, static_cast<int>(kTop), kPlotHeight);
        } else if (spot.direction == 90 || spot.direction == 270) {
            spot.page_x = SlotMiddle(spot.page_x, static_cast<int>(kLeft), kPlotWidth);
        }
        const auto [at, added] = index.emplace(std::tuple{spot.page_x, spot.page_y, spot.direction}, arrows.size());
        if (added) {
            arrows.push_back(marker);
        } else {
            arrows[at->second].count += marker.count;
            arrows[at->second].invalid += marker.invalid;
        }
    }
    return arrows;
}

Marks MarksDrawn(const PlotPoints &state, const std::vector<Marker> &arrows) {
    Marks marks;
    for (const Marker &arrow : arrows) {
        (arrow.AnyInvalid() ? marks.invalid_outside : marks.valid_outside) = true;
    }
    for (const auto &[edge, cell] : state.edge_cells) {
        (cell.MostlyInvalid() ? marks.invalid_outside : marks.valid_outside) = true;
    }
    marks.invalid_cell =
        std::any_of(state.cells.begin(), state.cells.end(), [](const Cell &cell) { return cell.MostlyInvalid(); });
    return marks;
}

// A density's key: a square for one color, for each tenfold count up to
// half the most, and for the most.
void AppendDensityKey(std::vector<LegendRow> &rows, std::size_t most) {
    const auto square = [most](std::size_t count) {
        return [side = CellSide(count, most)](double x, double y) {
            return "<rect x=\"" + Coordinate(x - side / 2) + "\" y=\"" + Coordinate(y - side / 2) + "\" width=\"" +
                   Coordinate(side) + "\" height=\"" + Coordinate(side) + "\" fill=\"#808080\" stroke=\"none\"/>";
        };
    };
    for (std::size_t count = 1; 2 * count <= most; count *= 10) {
        rows.push_back({square(count), Colors(count) + (count == 1 ? " in a 0.01 cell" : "")});
    }
    rows.push_back({square(most), Colors(most) + (most == 1 ? " in a 0.01 cell, the most" : ", the most")});
}

// The lines that are not on the plot, and why, so that the picture does not
// pass for all of the input.
void AppendUnplottedRows(std::vector<LegendRow> &rows, const PlotPoints &state) {
    const std::size_t lines = state.UnplottedLines();
    if (lines == 0) {
        return;
    }
    const auto no_symbol = [](double, double) { return std::string(); };
    rows.push_back({no_symbol, std::to_string(lines) + (lines == 1 ? " line" : " lines") + " not plotted:"});
    for (const Unplotted &reason : state.unplotted) {
        rows.push_back({no_symbol, std::to_string(reason.count) + ": " + reason.why});
    }
}

std::vector<LegendRow> Legend(const PlotPoints &state, const std::vector<Marker> &arrows) {
    const Marks marks = MarksDrawn(state, arrows);
    std::vector<LegendRow> rows;
    if (!state.density) {
        rows.push_back({[](double x, double y) {
                            return "<circle cx=\"" + Coordinate(x) + "\" cy=\"" + Coordinate(y) +
                                   "\" r=\"6\" fill=\"#bbbbbb\" stroke=\"#000000\" stroke-width=\"1.5\"/>";
                        },
                        "valid color"});
        rows.push_back({[](double x, double y) {
                            return "<polygon points=\"" + DiamondPoints(x, y) +
                                   "\" fill=\"#bbbbbb\" stroke=\"#d00000\" stroke-width=\"2\"/>";
                        },
                        "invalid color"});
    } else {
        rows.push_back({[](double, double) { return std::string(); }, Colors(state.colors) + " as a density:"});
        AppendDensityKey(rows, MostInACell(state.cells));
        if (marks.invalid_cell) {
            rows.push_back({[](double x, double y) {
                                return "<rect x=\"" + Coordinate(x - 3.5) + "\" y=\"" + Coordinate(y - 3.5) +
                                       "\" width=\"7\" height=\"7\" fill=\"#bbbbbb\" stroke=\"#d00000\"/>";
                            },
                            "a cell of mostly invalid colors"});
        }
    }
    if (marks.valid_outside) {
        rows.push_back(OutsideRow(true, "outside the plot, that way"));
    }
    if (marks.invalid_outside) {
        rows.push_back(OutsideRow(false, state.density ? "mostly invalid, outside" : "invalid, outside"));
    }
    AppendUnplottedRows(rows, state);
    AppendReferenceRows(rows);
    return rows;
}

} // namespace

bool Plot::Write(std::FILE *out) const {
    const PlotPoints &state = *points_;
    const std::vector<Marker> arrows = ArrowsDrawn(state.markers);
    const std::vector<LegendRow> rows = Legend(state, arrows);
    const double page_width = kLeft + kPlotWidth + kRightMargin + LegendWidth(rows) + kRightMargin;
    Svg svg(out);
    svg.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg.Line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(page_width) + "\" height=\"" +
             Coordinate(kPageHeight) + "\" viewBox=\"0 0 " + Coordinate(page_width) + " " + Coordinate(kPageHeight) +
             "\" font-family=\"sans-serif\">");
    svg.Line("<defs><clipPath id=\"plot-clip\"><rect x=\"" + Coordinate(kLeft) + "\" y=\"" + Coordinate(kTop) +
             "\" width=\"" + Coordinate(kPlotWidth) + "\" height=\"" + Coordinate(kPlotHeight) +
             "\"/></clipPath></defs>");
    DrawFrame(svg);
    svg.Line("<g clip-path=\"url(#plot-clip)\">");
    DrawRegions(svg);
    if (!state.density) {
        // The arrows last, so that no marker by the frame hides one.
        svg.Line("<g id=\"colors\">");
        for (const Marker &marker : state.markers) {
            if (marker.spot.direction < 0) {
                DrawMarker(svg, marker);
            }
        }
        for (const Marker &arrow : arrows) {
            DrawMarker(svg, arrow);
        }
        svg.Line("</g>");
    } else {
        DrawDensity(svg, state.cells, state.edge_cells);
    }
    // The reference drawing over the colors in either view, thin enough
    // not to hide them.
    DrawOutlines(svg);
    DrawWhitePoint(svg);
    svg.Line("</g>");
    DrawWavelengths(svg);
    DrawLegend(svg, rows);
    svg.Line("</svg>");
    return svg.ok();
}

namespace {

// A string quoted in a summary line, cut as a title is, so that a huge line
// does not flood standard error.
void AppendQuoted(Output &lines, std::string_view text) {
    const std::size_t cut = Utf8Cut(text, kTitleMost);
    AppendTextColumn(lines, text.substr(0, cut));
    if (cut != text.size()) {
        lines.Append("\xE2\x80\xA6");
    }
}

} // namespace

std::string Plot::Summary() const {
    const PlotPoints &state = *points_;
    Output lines;
    if (state.without_chromaticity == 1) {
        lines.Append("ombel-parse: ");
        AppendQuoted(lines, state.first_without_chromaticity);
        lines.Append(" has no chromaticity (");
    } else if (state.without_chromaticity > 1) {
        lines.Append("ombel-parse: " + std::to_string(state.without_chromaticity) +
                     " colors have no chromaticity, the first ");
        AppendQuoted(lines, state.first_without_chromaticity);
        lines.Append(" (");
    }
    if (state.without_chromaticity != 0) {
        lines.Append(state.why_without_chromaticity);
        lines.Append("); left out of the plot\n");
    }
    if (state.outside != 0) {
        lines.Append("ombel-parse: " + std::to_string(state.outside) + " of " + std::to_string(state.colors) +
                     " plotted colors lie outside x 0 to 0.8, y 0 to 0.9: drawn as arrows on the frame\n");
    }
    if (state.colors == 0) {
        lines.Append(
            "ombel-parse: no color to plot: no string had its three numbers read and a chromaticity; the "
            "diagram is drawn without colors\n");
    }
    return std::string(lines.View());
}

} // namespace ombel::tool
