// sdl_window.h - opening and closing an SDL window, with an OpenGL context on request.
// Shared by the SDL platform and by the headless platform's OpenGL mode.
#pragma once

#include <SDL.h>

#include <string>

#include "runtime/platforms/platform.h"

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool videoStarted = false;
};

// Starts SDL video (with the named driver, or SDL's choice for null) and opens the window the
// request asks for; hidden windows serve headless OpenGL. False with a message on failure,
// with everything started so far closed again.
bool sdl_open_window(const ScreenRequest& request, const char* driver, bool hidden, SdlWindow& out,
                     std::string& error);
void sdl_close_window(SdlWindow& w);
