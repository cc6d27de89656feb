#!/usr/bin/env bash
# run.sh - installs what is missing, builds, and starts Quillmark (software renderer).
#   tools/run.sh        the software-rendered program
#   tools/run.sh gl     the OpenGL program
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quillmark-linux quillmark-linux-gl
if [[ "${1:-}" == gl ]]; then exec build/bin/quillmark-linux-gl; fi
exec build/bin/quillmark-linux
