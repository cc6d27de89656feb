// main_game.cpp - __MainGameSub_: load the texture and the shape, then draw and steer for ever.
#include "runtime/runtime.h"
#include "shapes/vector_shape.h"

std::int32_t __MainGameSub_() {
    LIMITFPS(Real(-1));  // 2 ms frames: as fast as drawing allows, up to 500 a second
    LOADSPRITE(DGStr("Media/line.bmp"), 0);  // without it, strokes are drawn untextured
    const std::int32_t loaded = graphic.TVector_Load(DGStr("Media/Quillmark.VEC"));
    if (loaded == 0) END(1);  // a shape that cannot be loaded ends the program as a failure

    Real x = 100;
    Real y = 100;
    Real angle = 0;
    Real scale = 1;
    for (;;) {
        graphic.TVector_Display(x, y, angle, scale, 0xFFFF, Real(0.7), 1, 0);
        SHOWSCREEN();
        // The wheel first: that call takes the frame's mouse reading, shared by axes 0 and 1.
        scale = scale + Real(MOUSEAXIS(2));
        x = x + Real(MOUSEAXIS(0)) * Real(0.5);
        y = y + Real(MOUSEAXIS(1)) * Real(0.5);
        angle = angle + Real(0.25);
    }
}
