// sprites.cpp - LOADSPRITE: a sprite slot filled from an image file.
//
// Relies on the BMP reader (bmp_image.h), which opens only regular files and never blocks, and on
// Renderer::set_texture, which keeps its own copy of the image. Nothing is printed: the outcome is
// the error code alone, and the reason for a failure goes to rt_report_quiet for the hook.
#include "runtime/commands/runtime_state.h"
#include "runtime/core/bmp_image.h"
#include "runtime/core/report.h"
#include "runtime/runtime.h"

std::int32_t LOADSPRITE(const DGStr& file, std::int32_t slot) {
    RuntimeState& s = rt_state();
    Renderer* renderer = s.screenOpen ? s.renderer.get() : nullptr;
    // The slot is emptied first, so a failed load leaves it empty rather than stale.
    if (renderer) renderer->set_texture(slot, nullptr);

    Image image;
    std::string error;
    if (!load_bmp_file(file.c_str(), image, error)) {
        rt_report_quiet("LOADSPRITE slot %d: %s", static_cast<int>(slot), error.c_str());
        __g_error = 3;
        return 0;
    }
    if (renderer) renderer->set_texture(slot, &image);
    __g_error = 0;
    return 0;
}
