#!/usr/bin/env bash
# test_arm.sh - installs the ARM cross toolchain, emulator and armhf libraries if missing,
# cross-builds the GP2X and Wiz programs and the unit tests for 32-bit ARM Linux in build-arm/,
# and runs the tests and both programs under qemu-arm-static.
#   tools/test_arm.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh --arm

cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-arm -j"$(nproc)"
# Tests run headless: no display, SDL's dummy driver.
unset DISPLAY WAYLAND_DISPLAY
ctest --test-dir build-arm --output-on-failure -j"$(nproc)"
