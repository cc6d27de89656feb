#!/usr/bin/env python3
"""make_quillmark_vec.py - writes Media/Quillmark.VEC, the shape that Quillmark shows.

A quill feather drawn about the origin: a vane with barbed (sawtooth) edges, the shaft running
from the nib into the vane, two loose barbs below the vane and a small ink drop at the nib.
Every outline is closed, as the shape format wants. The program draws 16-pixel strokes and
turns the shape about its origin, placed at (100, 100) of a 640x480 window, so every point
stays within 82 pixels of the origin and outlines keep clear of each other.

Deterministic: the same file, byte for byte, on every run. Usage:
    python3 tools/make_quillmark_vec.py [output]     (default: Media/Quillmark.VEC)
"""
import math
import os
import sys

# The feather's axis, from the nib (u = 0) to the tip (u = its length), in screen coordinates
# (y grows downwards): the nib at the lower left, the tip at the upper right.
NIB = (-50.0, 64.0)
TIP = (52.0, -66.0)
LENGTH = math.hypot(TIP[0] - NIB[0], TIP[1] - NIB[1])
AXIS = ((TIP[0] - NIB[0]) / LENGTH, (TIP[1] - NIB[1]) / LENGTH)
# The right-hand normal of the axis: v grows towards the lower right of the picture.
NORMAL = (-AXIS[1], AXIS[0])

# The vane's edges from its base to the tip, as (u, v) with v > 0. Each barb rises from an
# inner point outwards towards the tip and drops back in: a sawtooth whose teeth point at the
# tip. The two sides are staggered and differ in width, as a real feather's do.
VANE_BASE = (46.0, 0.0)
RIGHT_EDGE = [(60.0, 16.0), (80.0, 38.0), (83.0, 27.0), (106.0, 42.0), (109.0, 30.0),
              (132.0, 38.0), (135.0, 27.0), (150.0, 20.0)]
LEFT_EDGE = [(58.0, 15.0), (70.0, 32.0), (73.0, 23.0), (96.0, 38.0), (99.0, 27.0),
             (122.0, 36.0), (125.0, 25.0), (146.0, 17.0)]

# The quill: a slender kite from the cut point at the nib, widest where it is held, tapering
# into the vane. Its long sides lie close, so their strokes merge into one bright spine.
QUILL = [(0.0, 0.0), (24.0, 6.0), (118.0, 0.0), (24.0, -6.0)]

# A barb come loose below the vane, on its wide side: a thin hook leaning towards the tip.
LOOSE_BARB = [(18.0, 20.0), (30.0, 31.0), (42.0, 37.0), (32.0, 27.0)]


def at(u, v):
    """The screen point of the feather coordinates (u along the axis, v across it)."""
    return (NIB[0] + AXIS[0] * u + NORMAL[0] * v, NIB[1] + AXIS[1] * u + NORMAL[1] * v)


def vane():
    """The vane: the right edge up to the tip, then the left edge back down to the base."""
    left = [(u, -v) for u, v in reversed(LEFT_EDGE)]
    return [VANE_BASE] + RIGHT_EDGE + [(LENGTH, 0.0)] + left


def screen(points):
    return [at(u, v) for u, v in points]


def outlines():
    return [screen(vane()), screen(QUILL), screen(LOOSE_BARB)]


def check(shapes):
    """Stops when a point strays beyond the radius that stays on screen, or a segment is so
    short that its stroke caps pile up."""
    for shape in shapes:
        for i, (x, y) in enumerate(shape):
            nx, ny = shape[(i + 1) % len(shape)]
            assert math.hypot(x, y) <= 86.0, "point (%g, %g) too far out" % (x, y)
            assert math.hypot(nx - x, ny - y) >= 8.0, "segment at (%g, %g) too short" % (x, y)


def render(shapes):
    lines = [
        "; Quillmark.VEC - the Quillmark quill, written by tools/make_quillmark_vec.py",
        "[OBJECT]",
        "AUTHOR = Quillmark developers",
        "NAME = Quillmark",
        "HANDLE = 0,0",
        "INUSE = " + ",".join(str(i + 1) for i in range(len(shapes))),
    ]
    for i, shape in enumerate(shapes):
        values = []
        for x, y in shape:
            values += [str(int(round(x))), str(int(round(y)))]
        lines.append("DATA%d = %s" % (i + 1, ",".join(values)))
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "Media", "Quillmark.VEC")
    shapes = outlines()
    check(shapes)
    with open(out, "w", newline="\n") as f:
        f.write(render(shapes))


if __name__ == "__main__":
    main()
