// platform_sdl.h - the SDL2 platform backend: a real window (or SDL's dummy/offscreen drivers).
#pragma once

#include <memory>

#include "runtime/platforms/platform.h"

std::unique_ptr<Platform> make_sdl_platform();
