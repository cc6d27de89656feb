#!/usr/bin/env bash
# test.sh - installs what is missing, builds everything and runs every test, headless.
#   tools/test.sh              Release build in build/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh

dir=build
flags=(-DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF -DQM_TESTS=ON -DQM_BENCH=ON)
if [[ "${1:-}" == --sanitize ]]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON -DQM_TESTS=ON -DQM_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
# Tests run headless: no display, SDL's dummy and offscreen drivers.
unset DISPLAY WAYLAND_DISPLAY
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
