// backends.cpp - the build's own platform and renderer, as the deliverable table names them
// (QM_PLATFORM and QM_RENDERER, runtime/core/build_target.h).
#include "runtime/commands/runtime_state.h"
#include "runtime/core/build_target.h"
#include "runtime/platforms/null/platform_null.h"
#if QM_PLATFORM == QM_PLATFORM_SDL
#include "runtime/platforms/sdl/platform_sdl.h"
#endif

std::unique_ptr<Platform> rt_make_platform() {
#if QM_PLATFORM == QM_PLATFORM_SDL
    return make_sdl_platform();
#else
    return make_null_platform();
#endif
}

std::unique_ptr<Renderer> rt_make_renderer() {
#if QM_RENDERER == QM_RENDERER_OPENGL
    return make_gl_renderer();
#else
    return make_software_renderer();
#endif
}
