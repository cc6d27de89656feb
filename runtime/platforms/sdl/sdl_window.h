// sdl_window.h - opening and closing the SDL platform's window, with an OpenGL context on request.
#pragma once

#include <SDL.h>

#include <string>

#include "runtime/platforms/platform.h"

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

// Opens the window the request asks for on the started video driver, with an OpenGL context
// when the request wants one. False with a message on failure, with the window closed again.
bool sdl_open_window(const ScreenRequest& request, SdlWindow& out, std::string& error);
// Closes the window and its context. Safe to call twice.
void sdl_close_window(SdlWindow& w);
