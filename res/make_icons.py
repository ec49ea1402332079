#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""Draws the program icon (a page of text lines with red keywords) as 16, 32, 48 and 256 pixel
PNG images and as a scalable SVG image of the same shapes. Only the standard library is used;
run it from any directory to rewrite res/icons/veldane_*.png and res/icons/veldane.svg."""

import os
import struct
import zlib

SUPERSAMPLE = 4

PAGE = (255, 255, 255)
EDGE = (38, 84, 160)
LINE = (120, 130, 150)
KEYWORD = (220, 30, 30)


def shapes():
    """The picture in a 48 x 48 space: (x0, y0, x1, y1, colour), later shapes on top."""
    out = [
        (4, 2, 44, 46, EDGE),   # page outline
        (7, 5, 41, 43, PAGE),   # page
    ]
    for i, y in enumerate((11, 19, 27, 35)):
        out.append((11, y, 37, y + 4, LINE))
        if i == 1 or i == 3:
            out.append((19, y - 1, 31, y + 5, KEYWORD))
    return out


def render(size):
    n = size * SUPERSAMPLE
    scale = 48.0 / n
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    px = (x * SUPERSAMPLE + sx + 0.5) * scale
                    py = (y * SUPERSAMPLE + sy + 0.5) * scale
                    colour = None
                    for x0, y0, x1, y1, c in shapes():
                        if x0 <= px < x1 and y0 <= py < y1:
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            covered = acc[3]
            if covered:
                row.append((round(acc[0] / covered), round(acc[1] / covered),
                            round(acc[2] / covered),
                            round(255 * covered / SUPERSAMPLE ** 2)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def png(pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    """The shapes as an SVG document whose user units are those of the 48 x 48 space."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">',
        "  <title>Veldane</title>",
    ]
    for x0, y0, x1, y1, (r, g, b) in shapes():
        lines.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="#%02x%02x%02x"/>' %
                     (x0, y0, x1 - x0, y1 - y0, r, g, b))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(folder, exist_ok=True)
    # 16, 32 and 48 pixels for the window; 256 pixels and the SVG image for the desktop's icon
    # theme (share/icons/hicolor).
    for size in (16, 32, 48, 256):
        with open(os.path.join(folder, "veldane_%d.png" % size), "wb") as f:
            f.write(png(render(size)))
    with open(os.path.join(folder, "veldane.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
