#!/usr/bin/env python3
"""make_first_frame_png.py - the program's own first frame as a PNG, for the README.

Runs the software-rendered program (built by tools/run.sh or tools/test.sh) in a scratch folder
on SDL's dummy video driver, which saves every presented frame as a BMP; the first frame of the
main loop (the second frame shown: the first is the start-up's cleared screen) is the shape at its
start position. That frame is written as a PNG.

Usage: make_first_frame_png.py [PROGRAM [OUTPUT]]
       defaults: build/bin/quillmark-linux, docs/first_frame.png
Re-make it with: bash tools/make_first_frame_png.sh
Plain Python 3, no extra packages.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_bmp_24(path):
    """(width, height, rows of RGB bytes, top row first) of the dummy driver's 24-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(f"{path}: {bits}-bit BMP, expected 24-bit")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    if height > 0:  # bottom-up rows
        rows.reverse()
    return width, abs(height), rows


def png_bytes(width, height, rows):
    """An 8-bit RGB PNG of the rows."""
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def first_loop_frame(program):
    """Runs the program until it has shown its first loop frame; returns that frame's BMP path
    inside a scratch folder (the caller removes the folder)."""
    scratch = tempfile.mkdtemp(prefix="qm-first-frame-")
    exe = os.path.join(scratch, os.path.basename(program))
    shutil.copy2(program, exe)
    shutil.copytree(os.path.join(ROOT, "Media"), os.path.join(scratch, "Media"), symlinks=False)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_VIDEO_DUMMY_SAVE_FRAMES="1")
    # Frame 3 existing means frame 2 has been written whole.
    frame2 = os.path.join(scratch, "SDL_window1-00000002.bmp")
    frame3 = os.path.join(scratch, "SDL_window1-00000003.bmp")
    child = subprocess.Popen([exe], cwd=scratch, env=env)
    try:
        deadline = time.monotonic() + 20
        while not os.path.exists(frame3):
            if child.poll() is not None:
                raise RuntimeError(f"{program} ended with status {child.returncode} before "
                                   "showing a frame")
            if time.monotonic() > deadline:
                raise RuntimeError(f"{program} showed no frame within 20 s")
            time.sleep(0.01)
    finally:
        if child.poll() is None:
            child.send_signal(signal.SIGTERM)
            child.wait(10)
    return scratch, frame2


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/bin/quillmark-linux")
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/first_frame.png")
    scratch, frame = first_loop_frame(program)
    try:
        width, height, rows = read_bmp_24(frame)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "wb") as f:
        f.write(png_bytes(width, height, rows))
    print(f"make_first_frame_png: {width}x{height} first frame written to {output}")


if __name__ == "__main__":
    main()
