// backends.cpp - the one place that picks the build's platform and renderer backends.
#include "runtime/build_target.h"
#include "runtime/platform_nodisplay.h"
#include "runtime/platform_sdl.h"
#include "runtime/runtime_state.h"

// A build without SDL (QM_NO_SDL, for a static program) runs on the display-free platform.
std::unique_ptr<Platform> rt_make_platform() {
#if QM_NO_SDL
    return make_nodisplay_platform();
#else
    return make_sdl_platform();
#endif
}

std::unique_ptr<Renderer> rt_make_renderer() {
#if QM_TARGET == QM_TARGET_LINUX_GL || QM_TARGET == QM_TARGET_MAC
    return make_gl_renderer();
#else
    return make_software_renderer();
#endif
}
