// runtime_state.cpp - the runtime's state, backend installation and service shut-down.
#include "runtime/commands/runtime_state.h"

#include <utility>

namespace {
std::unique_ptr<Platform> g_installedPlatform;
std::unique_ptr<Renderer> g_installedRenderer;
}  // namespace

RuntimeState& rt_state() {
    static RuntimeState state;
    return state;
}

void rt_install_backends(std::unique_ptr<Platform> platform, std::unique_ptr<Renderer> renderer) {
    g_installedPlatform = std::move(platform);
    g_installedRenderer = std::move(renderer);
}

// Used by the start-up: the installed backends when there are any, else the build's own.
std::unique_ptr<Platform> rt_take_platform() {
    return g_installedPlatform ? std::move(g_installedPlatform) : rt_make_platform();
}
std::unique_ptr<Renderer> rt_take_renderer() {
    return g_installedRenderer ? std::move(g_installedRenderer) : rt_make_renderer();
}

void rt_shutdown_services() {
    RuntimeState& s = rt_state();
    if (s.renderer) s.renderer->shutdown();
    if (s.platform) s.platform->close();
    s.screenOpen = false;
}
