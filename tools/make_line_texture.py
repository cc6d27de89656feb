#!/usr/bin/env python3
"""make_line_texture.py - writes Media/line.bmp, the 64x64 line texture, deterministically.

Layout (what the stroke expects): column 31 is the band's cross-section, drawn along the whole
body; columns 0-31 are the rounded start cap (column 0 at its tip), columns 31-63 the end cap
(column 63 at its tip); row 0 lies along the stroke's left edge, row 63 along its right edge.
The picture is a soft white glow: a bright core on the centre line that fades smoothly to black
at both edges and towards both tips, so the stroke colour tints it and strokes look round.

Usage: make_line_texture.py [OUTPUT]          write the texture (default Media/line.bmp)
       make_line_texture.py --check FILE      exit 1 unless FILE holds exactly this texture
Plain Python 3, no extra packages.
"""
import math
import struct
import sys

SIZE = 64
CENTRE = 31.5  # the band's centre line lies between rows 31 and 32
BODY_COLUMN = 31


def brightness(across, along):
    """Glow level 0..255 at a distance (in half-band widths) from the stroke's centre line."""
    d = min(1.0, math.hypot(across, along))
    # A wide round glow that falls to exactly 0 (with a flat slope) at d = 1, and a small
    # bright core on the centre line.
    glow = math.cos(d * math.pi / 2.0) ** 2
    core = math.exp(-((d / 0.2) ** 2))
    return round(255.0 * (0.8 * glow + 0.2 * core))


def texel(column, row):
    across = (row - CENTRE) / 32.0
    along = abs(column - BODY_COLUMN) / 32.0  # 0 on the body column, ~1 at either tip
    g = brightness(across, along)
    return g, g, g


def bmp_bytes():
    """A 24-bit bottom-up BMP of the texture."""
    stride = SIZE * 3  # 192: already a multiple of 4
    pixels = bytearray()
    for row in range(SIZE - 1, -1, -1):  # bottom-up: the last row comes first
        for column in range(SIZE):
            r, g, b = texel(column, row)
            pixels += bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, stride * SIZE, 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def main(argv):
    data = bmp_bytes()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], "rb") as f:
            same = f.read() == data
        print(("up to date: " if same else "differs from the generator: ") + argv[2])
        return 0 if same else 1
    out = argv[1] if len(argv) > 1 else "Media/line.bmp"
    with open(out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
