// draw_commands.cpp - ALPHAMODE, DRAWLINE and the polygon commands, drawn through the renderer.
#include <vector>

#include "runtime/commands/runtime_state.h"
#include "runtime/runtime.h"

namespace {

struct Polygon {
    std::int32_t slot = 0;
    std::vector<PolyVertex> vertices;  // keeps its storage from polygon to polygon
};

Polygon& polygon() {
    static Polygon p;
    return p;
}

Renderer* renderer() {
    return rt_state().screenOpen ? rt_state().renderer.get() : nullptr;
}

}  // namespace

void ALPHAMODE(Real alpha) {
    Blend blend;  // 0 (and a value that is not a number) draws opaque
    if (alpha > 0) {
        blend.mode = BlendMode::Add;
        blend.weight = alpha < 1 ? static_cast<float>(alpha) : 1.0f;
    } else if (alpha < 0) {
        blend.mode = BlendMode::Mix;
        blend.weight = -alpha < 1 ? static_cast<float>(-alpha) : 1.0f;
    }
    if (Renderer* r = renderer()) r->set_blend(blend);
}

void rt_reset_blending() {
    ALPHAMODE(Real(0));
}

void DRAWLINE(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t colour) {
    if (Renderer* r = renderer()) r->draw_line(x1, y1, x2, y2, static_cast<std::uint32_t>(colour));
}

// Only the triangle fan (mode 0) is used; every polygon is drawn as a fan.
void STARTPOLY(std::int32_t slot, std::int32_t mode) {
    (void)mode;
    Polygon& p = polygon();
    p.slot = slot;
    p.vertices.clear();
}

void POLYVECTOR(Real x, Real y, Real tx, Real ty, std::int32_t colour) {
    polygon().vertices.push_back(PolyVertex{x, y, tx, ty, static_cast<std::uint32_t>(colour)});
}

void ENDPOLY() {
    Polygon& p = polygon();
    if (Renderer* r = renderer(); r && p.vertices.size() >= 3) {
        r->draw_fan(p.vertices.data(), static_cast<int>(p.vertices.size()), p.slot);
    }
    p.vertices.clear();
}
