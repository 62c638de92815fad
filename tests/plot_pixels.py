#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks pixels of a chromaticity plot as a renderer drew it.

Usage: plot_pixels.py PLOT.svg PLOT.png CHECK...
       plot_pixels.py --titles PLOT.svg

Each CHECK is X,Y[,DX[,DY]]=EXPECTATION: the pixel at chromaticity (X, Y),
found through the plot area that the SVG describes, then DX pixels to the
right and DY down, must be #rrggbb (within a few levels, for
anti-aliasing), "reddish" or "dark" (each channel below 100). Exits 1 with
the failed checks.

With --titles, parses the SVG as XML and prints the text of each title in
it, one a line, as a JSON string with only ASCII in it.
"""
import json
import re
import struct
import sys
import xml.etree.ElementTree
import zlib


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as png:
        data = png.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    position, compressed = 8, b""
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color_type not in (2, 6) or interlace != 0:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace is read")
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    channels = 3 if color_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(compressed)
    rows, previous = [], bytearray(stride)
    for row_index in range(height):
        start = row_index * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                row[i] = (row[i] + predictor) & 0xFF
        rows.append([tuple(row[i:i + 3]) for i in range(0, stride, channels)])
        previous = row
    return width, height, rows


def plot_area(svg_path):
    with open(svg_path, encoding="utf-8") as svg:
        text = svg.read()
    match = re.search(r'<rect id="plot-area" x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" '
                      r'data-x-max="([\d.]+)" data-y-max="([\d.]+)"', text)
    if not match:
        raise ValueError(f"{svg_path} has no plot area")
    return [float(value) for value in match.groups()]


def print_titles(svg_path):
    for element in xml.etree.ElementTree.parse(svg_path).iter("{http://www.w3.org/2000/svg}title"):
        print(json.dumps(element.text or ""))
    return 0


def main():
    if sys.argv[1] == "--titles":
        return print_titles(sys.argv[2])
    svg_path, png_path, checks = sys.argv[1], sys.argv[2], sys.argv[3:]
    left, top, width, height, x_max, y_max = plot_area(svg_path)
    _, _, rows = read_png(png_path)
    failures = []
    for check in checks:
        where, expected = check.split("=")
        numbers = [float(value) for value in where.split(",")]
        x, y = numbers[0], numbers[1]
        dx, dy = (numbers[2:] + [0, 0])[:2]
        column = round(left + x / x_max * width + dx)
        row = round(top + height - y / y_max * height + dy)
        pixel = rows[row][column]
        if expected == "reddish":
            ok = pixel[0] > 150 and pixel[1] < 110 and pixel[2] < 110
        elif expected == "dark":
            ok = max(pixel) < 100
        else:
            want = tuple(int(expected[i:i + 2], 16) for i in (1, 3, 5))
            ok = all(abs(a - b) <= 3 for a, b in zip(pixel, want))
        if not ok:
            failures.append(f"({x}, {y}) at pixel ({column}, {row}) is #{bytes(pixel).hex()}, expected {expected}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
