// platform_sdl.h - the SDL2 platform backend: a real window, or SDL's dummy and offscreen drivers
// when SDL_VIDEODRIVER asks for one of them.
#pragma once

#include <memory>

#include "runtime/platforms/platform.h"

std::unique_ptr<Platform> make_sdl_platform();
