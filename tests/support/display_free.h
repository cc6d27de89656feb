// display_free.h - a platform with no display for a renderer, in tests and benchmarks.
//
// The software renderer runs on the null platform (no SDL at all; it keeps the last frame
// presented). The OpenGL renderer needs a context, which SDL's offscreen driver gives with no
// display: the SDL platform is used, with that driver asked for through SDL_VIDEODRIVER as a user
// would ask for it.
#pragma once

#include <memory>

#include "runtime/platforms/platform.h"

std::unique_ptr<Platform> make_display_free_platform(bool openGL);
