# toolchain-armhf.cmake - cross-builds for 32-bit ARM Linux (armhf), the GP2X and Wiz columns.
#
# Relies on Debian's cross compiler (g++-arm-linux-gnueabihf), the armhf libraries installed
# through multiarch under /usr/lib/arm-linux-gnueabihf (SDL2, GoogleTest), and qemu-arm-static,
# which runs the built programs and tests here (tools/install_deps.sh --arm installs all three).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# 64-bit file offsets and inode numbers, as on every current 32-bit Linux: without them readdir
# and stat fail (EOVERFLOW) on file systems whose values do not fit 32 bits, which is what the
# 64-bit host hands a program under the emulator.
# -Wno-psabi: GCC notes that the passing of some arguments changed in GCC 7.1, which matters only
# when linking with code built by an older GCC; nothing here is.
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -Wno-psabi")

# armhf packages live beside the host's in the multiarch folders of /usr; the cross compiler's
# own C library lives in /usr/arm-linux-gnueabihf. Look for libraries and headers only there,
# and for programs (pkg-config, tools) only on the host.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(SDL2_DIR /usr/lib/arm-linux-gnueabihf/cmake/SDL2 CACHE PATH "SDL2 for armhf")

# ctest and test discovery run the ARM programs through the user-mode emulator. Dynamic ones
# take the armhf loader and C library of the multiarch folders (-L /), the same build of glibc as
# SDL's other armhf libraries there: the cross compiler's older copy in /usr/arm-linux-gnueabihf
# mixed with those crashes as soon as SDL starts a thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /)
