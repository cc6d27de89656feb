// display_free.cpp - the null platform, or the SDL platform on SDL's offscreen driver.
#include "tests/support/display_free.h"

#include <cstdlib>

#include "runtime/platforms/null/platform_null.h"
#include "runtime/platforms/sdl/platform_sdl.h"

std::unique_ptr<Platform> make_display_free_platform(bool openGL) {
    if (!openGL) return make_null_platform();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return make_sdl_platform();
}
