#!/usr/bin/env bash
# make_first_frame_png.sh - builds the software-rendered program and re-makes docs/first_frame.png,
# the README's picture, from its own first frame (tools/make_first_frame_png.py).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quillmark-linux
python3 tools/make_first_frame_png.py build/bin/quillmark-linux docs/first_frame.png
