#!/usr/bin/env python3
"""make_quillmark_vec.py - writes Media/Quillmark.VEC, the shape that Quillmark shows.

A quill feather drawn about the origin, gently bowed: a vane with two splits on each side where
its barbs part, the quill running from its cut point at the nib up into the vane, a loose barb
on each side below the vane, and the swash the quill has just written. Every outline is closed, as the shape format wants. The
program draws 16-pixel glowing strokes and turns the shape about its origin, placed at
(100, 100) of a 640x480 window, so every point stays within 86 pixels of the origin.

Deterministic: the same file, byte for byte, on every run. Usage:
    python3 tools/make_quillmark_vec.py [output]     (default: Media/Quillmark.VEC)
"""
import math
import os
import sys

# The feather's axis, from the nib (u = 0) to the tip (u = its length), in screen coordinates
# (y grows downwards): the nib at the lower left, the tip at the upper right. The feather bows
# gently towards +v, the lower right of the picture, by BOW pixels at its middle.
NIB = (-50.0, 64.0)
TIP = (50.0, -68.0)
LENGTH = math.hypot(TIP[0] - NIB[0], TIP[1] - NIB[1])
AXIS = ((TIP[0] - NIB[0]) / LENGTH, (TIP[1] - NIB[1]) / LENGTH)
NORMAL = (-AXIS[1], AXIS[0])
BOW = 12.0

# The vane: from VANE_BASE (on the shaft) to the tip, widest a third of the way up, wider on
# the +v side as a flight feather is. Each side has two splits, where the barbs part: the edge
# dives in towards the shaft, slanting back towards the nib, and comes out again.
VANE_BASE = 40.0
VANE_WIDTH = {+1: 34.0, -1: 27.0}
SPLITS = {+1: (84.0, 124.0), -1: (98.0, 136.0)}
EDGE_STEP = 16.0  # spacing of the edge points along the axis between splits

# The quill: a slender sliver from the cut point at the nib, widest where it is held, tapering
# into the vane; (u, half-width) pairs.
QUILL = [(0.0, 0.0), (20.0, 3.5), (70.0, 2.5), (150.0, 0.0)]

# Barbs come loose below the vane, one on each side: thin hooks leaning towards the tip.
LOOSE_BARBS = {
    +1: [(22.0, 13.0), (32.0, 24.0), (45.0, 31.0), (36.0, 22.0)],
    -1: [(16.0, -12.0), (24.0, -22.0), (35.0, -28.0), (28.0, -20.0)],
}

# The stroke the quill has just written: a swash sweeping under the feather and up its right,
# as a cubic curve in screen coordinates, drawn as a sliver that swells to SWASH_WIDTH.
SWASH = [(-12.0, 80.0), (30.0, 74.0), (64.0, 52.0), (76.0, 12.0)]
SWASH_WIDTH = 3.5


def bow(u):
    return BOW * math.sin(math.pi * min(max(u / LENGTH, 0.0), 1.0))


def at(u, v):
    """The screen point of the feather coordinates (u along the axis, v across the bowed axis)."""
    v = v + bow(u)
    return (NIB[0] + AXIS[0] * u + NORMAL[0] * v, NIB[1] + AXIS[1] * u + NORMAL[1] * v)


def half_width(u, side):
    t = (u - VANE_BASE) / (LENGTH - VANE_BASE)
    if t <= 0.0 or t >= 1.0:
        return 0.0
    return VANE_WIDTH[side] * math.sin(math.pi * t ** 0.7) ** 0.8


def vane_side(side):
    """One edge of the vane from its base to just below the tip, splits included."""
    points = []
    u = VANE_BASE + 10.0
    splits = list(SPLITS[side])
    while u < LENGTH - 8.0:
        if splits and u >= splits[0] - 4.0:
            s = splits.pop(0)
            w = half_width(s, side)
            points.append((s, side * w))
            points.append((s - 12.0, side * w * 0.45))
            u = s + 6.0
        points.append((u, side * half_width(u, side)))
        u += EDGE_STEP
    return points


def vane():
    """The vane: the +v edge up to the tip, then the -v edge back down to the base."""
    return [(VANE_BASE, 0.0)] + vane_side(+1) + [(LENGTH, 0.0)] + list(reversed(vane_side(-1)))


def quill():
    """The quill sliver: up one side to its end in the vane, back down the other."""
    return [(u, w) for u, w in QUILL] + [(u, -w) for u, w in reversed(QUILL[1:-1])]


def swash():
    """The swash sliver: along the curve on one side, back on the other, pointed at both ends."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = SWASH
    steps = 5

    def point(t, side):
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        x = a * x0 + b * x1 + c * x2 + d * x3
        y = a * y0 + b * y1 + c * y2 + d * y3
        dx = 3 * ((1 - t) ** 2 * (x1 - x0) + 2 * t * (1 - t) * (x2 - x1) + t * t * (x3 - x2))
        dy = 3 * ((1 - t) ** 2 * (y1 - y0) + 2 * t * (1 - t) * (y2 - y1) + t * t * (y3 - y2))
        n = math.hypot(dx, dy)
        w = side * SWASH_WIDTH * math.sin(math.pi * t)
        return (x - dy / n * w, y + dx / n * w)

    there = [point(k / steps, +1) for k in range(steps + 1)]
    back = [point(k / steps, -1) for k in range(steps - 1, 0, -1)]
    return there + back


def screen(points):
    return [at(u, v) for u, v in points]


def outlines():
    return [screen(vane()), screen(quill()), screen(LOOSE_BARBS[+1]), screen(LOOSE_BARBS[-1]), swash()]


def check(shapes):
    """Stops when a point strays beyond the radius that stays on screen, or a segment is so
    short that its stroke caps pile up."""
    for shape in shapes:
        for i, (x, y) in enumerate(shape):
            nx, ny = shape[(i + 1) % len(shape)]
            assert math.hypot(x, y) <= 86.0, "point (%g, %g) too far out" % (x, y)
            assert math.hypot(nx - x, ny - y) >= 5.0, "segment at (%g, %g) too short" % (x, y)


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
