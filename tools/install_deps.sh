#!/usr/bin/env bash
# install_deps.sh - installs with apt-get whatever the build, the tests and the benchmarks need
# and this machine lacks. Safe to run again: it installs only missing packages.
#   tools/install_deps.sh          the native build, tests and benchmarks
#   tools/install_deps.sh --arm    also the 32-bit ARM cross toolchain, emulator and armhf SDL2
set -euo pipefail

packages=(
  build-essential cmake clang-format
  libsdl2-dev                      # window, events, OpenGL context
  libx11-dev                       # Xlib: the SDL platform's handler of a lost X display
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0   # OpenGL, and Mesa llvmpipe for it headless
  libgtest-dev libgmock-dev googletest libbenchmark-dev        # tests and benchmarks
  clang libclang-rt-14-dev         # libFuzzer and sanitizer runtimes for the fuzz harness
  xvfb xdotool                     # real windows under Xvfb for the lost-display tests and benches
  python3                          # the media generators, the README picture and their checks
  valgrind
)
# armhf libraries co-install with the native ones through multiarch (same versions, nothing removed)
arm_packages=(g++-arm-linux-gnueabihf qemu-user-static libsdl2-dev:armhf libx11-dev:armhf libgtest-dev:armhf libgmock-dev:armhf file)

want_arm=0
[[ "${1:-}" == "--arm" ]] && want_arm=1

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if (( want_arm )); then
  if ! dpkg --print-foreign-architectures | grep -qx armhf; then
    "${sudo_cmd[@]}" dpkg --add-architecture armhf
    missing+=(__update__)
  fi
  for p in "${arm_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
fi

if (( ${#missing[@]} )); then
  echo "install_deps: installing ${missing[*]//__update__/}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  list=()
  for p in "${missing[@]}"; do [[ "$p" != __update__ ]] && list+=("$p"); done
  (( ${#list[@]} )) && "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${list[@]}"
fi
echo "install_deps: ready"
