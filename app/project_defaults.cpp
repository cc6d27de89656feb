// project_defaults.cpp - __ProjectDefaults: the compiled-in settings of each deliverable.
//
// All six columns stand here; the build's QM_TARGET picks one. The real-number type of the
// column is settled by the same definition (runtime/real.h).
#include "runtime/core/build_target.h"
#include "runtime/runtime.h"

namespace {

struct Column {
    std::int32_t resX;
    std::int32_t resY;
    std::int32_t fullScreen;
};

// Indexed by QM_TARGET: linux, linux-gl, mac, wince, gp2x, wiz.
constexpr Column kColumns[] = {
    {640, 480, 0}, {640, 480, 0}, {640, 480, 0}, {320, 240, 1}, {320, 240, 1}, {320, 240, 1},
};

constexpr Column kThis = kColumns[QM_TARGET];

}  // namespace

void __ProjectDefaults() {
    __DG_RESX = kThis.resX;
    __DG_RESY = kThis.resY;
    __DG_FULLSCREEN = kThis.fullScreen;
    __DG_MULTISAMPLE = 0;
    __DG_FRAMERATE = 60;
    __DG_DEBUG = 0;
    __DG_WANTMOUSE = 1;
    // The new text moves in; the name held before goes to the temporary, which releases it.
    __g_AppName = DGStr("Quillmark");
}
