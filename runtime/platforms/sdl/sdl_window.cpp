// sdl_window.cpp - SDL window and OpenGL context set-up for the SDL platform.
#include "runtime/platforms/sdl/sdl_window.h"

// Fills out with the window and, for OpenGL requests, a context. On either failure it stores SDL's
// message in error and closes what was made, so out ends with both handles null.
bool sdl_open_window(const ScreenRequest& request, SdlWindow& out, std::string& error) {
    Uint32 flags = 0;
    if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (request.openGL) {
        flags |= SDL_WINDOW_OPENGL;
        // These attributes are read by SDL when it creates the window and its context, so they
        // must be set before SDL_CreateWindow below.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // Multisampled buffers only when the project asks for them.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, request.multisample > 0 ? 1 : 0);
        // For example, a multisample of 4 gives one multisample buffer with 4 samples, while 0 or
        // a negative value asks for none.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES,
                            request.multisample > 0 ? request.multisample : 0);
    }
    // Without setTitle the window opens with an empty title.
    const char* title = request.setTitle ? request.title.c_str() : "";
    out.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  request.width, request.height, flags);
    if (!out.window) {
        error = SDL_GetError();
        sdl_close_window(out);
        return false;
    }
    if (request.openGL) {
        out.gl = SDL_GL_CreateContext(out.window);
        if (!out.gl) {
            error = SDL_GetError();
            sdl_close_window(out);
            return false;
        }
        SDL_GL_SetSwapInterval(0);  // the runtime paces frames itself
    }
    return true;
}

void sdl_close_window(SdlWindow& w) {
    if (w.gl) SDL_GL_DeleteContext(w.gl);
    if (w.window) SDL_DestroyWindow(w.window);
    // Resetting to a default SdlWindow nulls both handles, so a second call finds nothing to
    // delete.
    w = SdlWindow();
}
