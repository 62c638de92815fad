// SPDX-License-Identifier: MIT
// plot.cpp - draws, back to front: the frame and grid, the spectral locus
// closed by the line of purples, the sRGB triangle, the colors, the D65
// white point, the legend.
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ombel::tool {
namespace {

// Page geometry, in SVG user units (pixels when rendered at 1:1).
constexpr double kScale = 700; // units per chromaticity unit
// The left margin must hold what DrawFrame puts beside the y axis: tick labels that end at 54 and
// the axis name centred at 20.
constexpr double kLeft = 64;   // left edge of the plot area
constexpr double kTop = 40;    // top edge of the plot area
constexpr double kRightMargin = 24;
constexpr double kBottomMargin = 56;
// The plot area comes to 560 by 630 units. DrawFrame also writes 0.8 and 0.9 as literal text in
// data-x-max and data-y-max, and its tick loops stop at fixed counts, so a change to either range
// must be made there too.
constexpr double kPlotWidth = kPlotXMax * kScale;
constexpr double kPlotHeight = kPlotYMax * kScale;
// 64 + 560 + 24 = 648 wide, and below 40 + 630 + 56 = 726 high.
constexpr double kPageWidth = kLeft + kPlotWidth + kRightMargin;
constexpr double kPageHeight = kTop + kPlotHeight + kBottomMargin;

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

// Besides the marker, this point is the centre from which DrawLocus pushes its wavelength labels
// outward.
constexpr double kD65X = 0.3127;
constexpr double kD65Y = 0.3290;
// Rows are red, green, blue. DrawGamut hangs its caption on row 1, the triangle's top corner, so
// reordering the rows moves the caption.
constexpr double kPrimaries[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};

double PageX(double x) { return kLeft + x * kScale; }
// SVG's y grows downward, so chromaticity y is subtracted from the bottom edge: 0 maps to 670 and
// 0.9 to 40.
double PageY(double y) { return kTop + kPlotHeight - y * kScale; }

// Far-off points stay far off the page rather than overflow.
std::string Coordinate(double value) {
    // The text is built from a whole number of tenths, so the decimal mark is a point in any
    // locale. The clamp bounds that number to 10 million, which fits even a 32-bit long.
    const long tenths = std::lround(std::clamp(value, -1e6, 1e6) * 10);
    std::string text = std::to_string(tenths / 10);
    const long fraction = std::labs(tenths % 10);
    // Division truncates toward zero, so from -0.9 to -0.1 the whole part is 0 and loses its sign:
    // -4 tenths would read 0.4 without this. From -1 down, to_string writes the sign itself.
    if (tenths < 0 && tenths > -10) {
        text = "-" + text;
    }
    // Whole values go without a fraction: 2829 tenths give 282.9, but 3240 give 324.
    if (fraction != 0) {
        text += "." + std::to_string(fraction);
    }
    return text;
}

// Takes chromaticities, whereas Coordinate takes page units; a value already passed through PageX
// or PageY would be scaled twice here.
std::string Point(double x, double y) { return Coordinate(PageX(x)) + "," + Coordinate(PageY(y)); }

// Writes lines and remembers failure, so that the drawing functions need no checks of their own
// and WritePlot asks once at the end. The stream is borrowed: nothing here flushes or closes it.
class Svg {
public:
    explicit Svg(std::FILE *out) : out_(out) {}
    void Line(const std::string &text) {
        // Once a write fails, ok_ stays false and the short circuit skips all later output, so
        // nothing is appended after a gap.
        ok_ = ok_ && std::fputs(text.c_str(), out_) >= 0 && std::fputc('\n', out_) != EOF;
    }
    bool ok() const { return ok_; }

private:
    std::FILE *out_;
    bool ok_ = true;
};

void DrawFrame(Svg &svg) {
    // SVG has no background of its own, and later elements cover earlier ones, so this rectangle
    // has to come first.
    svg.Line("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
    svg.Line("<text x=\"" + Coordinate(kPageWidth / 2) +
             "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">CIE 1931 xy chromaticity</text>");
    svg.Line("<g stroke=\"#e0e0e0\" stroke-width=\"1\">");
    // Ticks 0 and 9 would fall on the frame itself, so the grid leaves them out. The loop runs for
    // the longer y axis, and x is tested separately because its range is shorter.
    for (int tick = 1; tick < 9; ++tick) {
        const double value = tick / 10.0;
        if (value < kPlotXMax) {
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
        // Made from the integer, since to_string on the double 0.3 would give 0.300000. This works
        // for single-digit ticks only.
        const std::string label = tick == 0 ? "0" : "0." + std::to_string(tick);
        if (value <= kPlotXMax) {
            svg.Line("<line x1=\"" + Coordinate(PageX(value)) + "\" y1=\"" + Coordinate(PageY(0)) + "\" x2=\"" +
                     Coordinate(PageX(value)) + "\" y2=\"" + Coordinate(PageY(0) + 6) + "\" stroke=\"#000000\"/>");
            svg.Line("<text x=\"" + Coordinate(PageX(value)) + "\" y=\"" + Coordinate(PageY(0) + 20) +
                     "\" text-anchor=\"middle\">" + label + "</text>");
        }
        svg.Line("<line x1=\"" + Coordinate(PageX(0) - 6) + "\" y1=\"" + Coordinate(PageY(value)) + "\" x2=\"" +
                 Coordinate(PageX(0)) + "\" y2=\"" + Coordinate(PageY(value)) + "\" stroke=\"#000000\"/>");
        // Text is placed by its baseline; the 4 units down centre the digits on their tick.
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
    // Clamps the index at the last point, so the final segment, which asks for i + 2 = 65, gets
    // point 64 again. The first segment likewise uses point 0 as its own predecessor.
    const auto at = [](std::size_t i) { return kSpectralLocus[std::min(i, kLocusSize - 1)]; };
    std::string path = "M" + Point(kSpectralLocus[0].x, kSpectralLocus[0].y);
    for (std::size_t i = 0; i + 1 < kLocusSize; ++i) {
        const LocusPoint before = at(i == 0 ? 0 : i - 1);
        const LocusPoint from = at(i);
        const LocusPoint to = at(i + 1);
        const LocusPoint after = at(i + 2);
        // A Catmull-Rom tangent is half the distance between a point's neighbours, and a Bezier
        // handle is a third of the tangent, hence the 6. From 500 to 505 nm the first handle is x
        // 0.0082 + (0.0039 - 0.0235) / 6 = 0.0049.
        path += " C" + Point(from.x + (to.x - before.x) / 6, from.y + (to.y - before.y) / 6) + " " +
                Point(to.x - (after.x - from.x) / 6, to.y - (after.y - from.y) / 6) + " " + Point(to.x, to.y);
    }
    // The path is left open: DrawLocus appends Z for the filled region but strokes the curve
    // without it, as the closing line has its own style.
    return path;
}

bool IsLabelled(int nanometres) {
    // Only multiples of 5 from 380 to 700 can match the table; another value here would label
    // nothing. The list is sparse at both ends, where the points crowd together.
    for (const int labelled : {460, 480, 490, 500, 510, 520, 540, 560, 580, 600, 620, 700}) {
        if (nanometres == labelled) {
            return true;
        }
    }
    return false;
}

void DrawLocus(Svg &svg) {
    const std::string curve = LocusCurve();
    // The region of real colors, closed by the line of purples.
    svg.Line("<path d=\"" + curve + " Z\" fill=\"#eeeeee\" stroke=\"none\"/>");
    svg.Line("<path id=\"spectral-locus\" d=\"" + curve +
             "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>");
    const LocusPoint &violet = kSpectralLocus[0];
    const LocusPoint &red = kSpectralLocus[kLocusSize - 1];
    svg.Line("<line id=\"line-of-purples\" x1=\"" + Coordinate(PageX(violet.x)) + "\" y1=\"" +
             Coordinate(PageY(violet.y)) + "\" x2=\"" + Coordinate(PageX(red.x)) + "\" y2=\"" +
             Coordinate(PageY(red.y)) + "\" stroke=\"#7a3e9d\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>");

    // A few wavelengths, labelled away from the white point.
    svg.Line("<g font-size=\"11\" fill=\"#333333\">");
    for (const LocusPoint &point : kSpectralLocus) {
        if (!IsLabelled(point.nanometres)) {
            continue;
        }
        const double x = point.x;
        const double y = point.y;
        // Taken in page units, where y is already flipped, so the offsets below can be added
        // directly. The length is not zero, as no tabulated point coincides with the white point.
        const double dx = PageX(x) - PageX(kD65X);
        const double dy = PageY(y) - PageY(kD65Y);
        const double length = std::hypot(dx, dy);
        const double tick_x = PageX(x) + 6 * dx / length;
        const double tick_y = PageY(y) + 6 * dy / length;
        // For 520 nm, at page (116.0, 86.3), the outward direction is (-0.427, -0.904): the tick
        // ends at (113.4, 80.9) and the label stands at (107.5, 72.3), its baseline lowered by 4.
        const double label_x = PageX(x) + 20 * dx / length;
        const double label_y = PageY(y) + 20 * dy / length + 4;
        svg.Line("<line x1=\"" + Coordinate(PageX(x)) + "\" y1=\"" + Coordinate(PageY(y)) + "\" x2=\"" +
                 Coordinate(tick_x) + "\" y2=\"" + Coordinate(tick_y) + "\" stroke=\"#333333\"/>");
        svg.Line("<text x=\"" + Coordinate(label_x) + "\" y=\"" + Coordinate(label_y) + "\" text-anchor=\"middle\">" +
                 std::to_string(point.nanometres) + "</text>");
    }
    svg.Line("</g>");
}

void DrawGamut(Svg &svg) {
    // The white fill covers the grey region and the grid, so this must follow DrawLocus and
    // precede the colors.
    svg.Line("<polygon id=\"srgb-gamut\" points=\"" + Point(kPrimaries[0][0], kPrimaries[0][1]) + " " +
             Point(kPrimaries[1][0], kPrimaries[1][1]) + " " + Point(kPrimaries[2][0], kPrimaries[2][1]) +
             "\" fill=\"#ffffff\" stroke=\"#555555\" stroke-width=\"1.5\"/>");
    svg.Line("<text x=\"" + Coordinate(PageX(kPrimaries[1][0]) + 10) + "\" y=\"" +
             Coordinate(PageY(kPrimaries[1][1]) - 4) + "\" font-size=\"12\" fill=\"#555555\">sRGB</text>");
}

// Drawn over the colors, so that a white dot cannot hide it.
void DrawWhitePoint(Svg &svg) {
    svg.Line("<g id=\"d65\"><circle cx=\"" + Coordinate(PageX(kD65X)) + "\" cy=\"" + Coordinate(PageY(kD65Y)) +
             "\" r=\"6\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/><circle cx=\"" +
             Coordinate(PageX(kD65X)) + "\" cy=\"" + Coordinate(PageY(kD65Y)) +
             "\" r=\"2\" fill=\"#000000\"/><text x=\"" + Coordinate(PageX(kD65X) + 9) + "\" y=\"" +
             Coordinate(PageY(kD65Y) - 8) + "\" font-size=\"12\">D65</text></g>");
}

std::string Fill(const Srgb &color) {
    // Room for seven characters and the NUL, up to which the conversion to std::string reads.
    char hex[8];
    FormatHex(color, hex);
    return hex;
}

// Valid colors are circles ringed in black; invalid ones, diamonds ringed
// in red.
void DrawPoint(Svg &svg, const PlotPoint &point) {
    // Nothing clips to the plot area: a color at x 0.82 lands at 638, in the right margin, and one
    // past the page's 648 is not seen.
    const double cx = PageX(point.x);
    const double cy = PageY(point.y);
    if (point.valid) {
        svg.Line("<circle class=\"valid\" cx=\"" + Coordinate(cx) + "\" cy=\"" + Coordinate(cy) + "\" r=\"6\" fill=\"" +
                 Fill(point.color) + "\" stroke=\"#000000\" stroke-width=\"1.5\"/>");
    } else {
        // Corners run top, right, bottom, left. A half-diagonal of 8 gives about the area of the
        // valid circle of radius 6.
        svg.Line("<polygon class=\"invalid\" points=\"" + Coordinate(cx) + "," + Coordinate(cy - 8) + " " +
                 Coordinate(cx + 8) + "," + Coordinate(cy) + " " + Coordinate(cx) + "," + Coordinate(cy + 8) + " " +
                 Coordinate(cx - 8) + "," + Coordinate(cy) + "\" fill=\"" + Fill(point.color) +
                 "\" stroke=\"#d00000\" stroke-width=\"2\"/>");
    }
}

void DrawLegend(Svg &svg) {
    // The box spans about x 0.54 to 0.76 and y 0.76 to 0.86, where x + y exceeds 1, so only a
    // color with negative z can lie beneath it. Being drawn last with a white fill, it would hide
    // such a color.
    const double x = PageX(0.56);
    const double y = PageY(0.84);
    svg.Line("<g font-size=\"12\"><rect x=\"" + Coordinate(x - 12) + "\" y=\"" + Coordinate(y - 14) +
             "\" width=\"150\" height=\"70\" fill=\"#ffffff\" stroke=\"#999999\"/>");
    svg.Line("<circle cx=\"" + Coordinate(x) + "\" cy=\"" + Coordinate(y) +
             "\" r=\"6\" fill=\"#bbbbbb\" stroke=\"#000000\" stroke-width=\"1.5\"/><text x=\"" + Coordinate(x + 14) +
             "\" y=\"" + Coordinate(y + 4) + "\">valid color</text>");
    // Rows are 22 units apart, centred at y, y + 22 and y + 44; a fourth would need the box's
    // height of 70 raised as well.
    svg.Line("<polygon points=\"" + Coordinate(x) + "," + Coordinate(y + 14) + " " + Coordinate(x + 8) + "," +
             Coordinate(y + 22) + " " + Coordinate(x) + "," + Coordinate(y + 30) + " " + Coordinate(x - 8) + "," +
             Coordinate(y + 22) + "\" fill=\"#bbbbbb\" stroke=\"#d00000\" stroke-width=\"2\"/><text x=\"" +
             Coordinate(x + 14) + "\" y=\"" + Coordinate(y + 26) + "\">invalid color</text>");
    // This last row also closes the group that the box's line opened.
    svg.Line("<line x1=\"" + Coordinate(x - 7) + "\" y1=\"" + Coordinate(y + 44) + "\" x2=\"" + Coordinate(x + 7) +
             "\" y2=\"" + Coordinate(y + 44) + "\" stroke=\"#7a3e9d\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>" +
             "<text x=\"" + Coordinate(x + 14) + "\" y=\"" + Coordinate(y + 48) + "\">line of purples</text></g>");
}

} // namespace

// The array is static, so the caller must not free it; count is written unconditionally and must
// not be null. It is set to 65.
const LocusPoint *SpectralLocus(std::size_t *count) {
    *count = kLocusSize;
    return kSpectralLocus;
}

bool WritePlot(std::FILE *out, const std::vector<PlotPoint> &points) {
    Svg svg(out);
    // An XML declaration is only allowed at the very start of a document, so nothing may be
    // written to the stream before it.
    svg.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg.Line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(kPageWidth) + "\" height=\"" +
             Coordinate(kPageHeight) + "\" viewBox=\"0 0 " + Coordinate(kPageWidth) + " " + Coordinate(kPageHeight) +
             "\" font-family=\"sans-serif\">");
    DrawFrame(svg);
    DrawLocus(svg);
    DrawGamut(svg);
    svg.Line("<g id=\"colors\">");
    // Later points cover earlier ones. With no points the group is empty and the diagram is still
    // complete.
    for (const PlotPoint &point : points) {
        DrawPoint(svg, point);
    }
    svg.Line("</g>");
    DrawWhitePoint(svg);
    DrawLegend(svg);
    svg.Line("</svg>");
    return svg.ok();
}

} // namespace ombel::tool
