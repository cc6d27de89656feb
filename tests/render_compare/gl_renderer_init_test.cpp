// gl_renderer_init_test.cpp - the OpenGL renderer refuses to start without what it needs,
// saying why, and refuses images it cannot hold without losing the rest of the picture.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/platforms/null/platform_null.h"
#include "tests/render_compare/render_target.h"
#include "tests/support/display_free.h"

namespace {

// A display-free platform whose OpenGL context lacks one named function.
class MissingFunctionPlatform final : public Platform {
  public:
    explicit MissingFunctionPlatform(const char* missing) : missing_(missing) {}
    bool open(const ScreenRequest& request, std::string& error) override {
        if (!inner_->open(request, error)) return false;
        keep_gl_driver_loaded();
        return true;
    }
    void close() override { inner_->close(); }
    double now_ms() override { return inner_->now_ms(); }
    void wait_ms(double ms) override { inner_->wait_ms(ms); }
    bool handle_events() override { return inner_->handle_events(); }
    HeldKeys held_keys() override { return inner_->held_keys(); }
    MouseReading read_mouse() override { return inner_->read_mouse(); }
    void present_pixels(const std::uint32_t* p, int w, int h) override {
        inner_->present_pixels(p, w, h);
    }
    void present_gl() override { inner_->present_gl(); }
    void* gl_proc(const char* name) override {
        return std::strcmp(name, missing_) == 0 ? nullptr : inner_->gl_proc(name);
    }

  private:
    std::unique_ptr<Platform> inner_ = make_display_free_platform(true);
    const char* missing_;
};

TEST(GlRendererInit, FailsWithAReasonWithoutContextOrFunction) {
    std::string error;
    {
        NullPlatform noContext;
        ScreenRequest request;
        ASSERT_TRUE(noContext.open(request, error)) << error;  // no OpenGL asked for
        auto renderer = make_gl_renderer();
        EXPECT_FALSE(renderer->init(noContext, 64, 48, error));
        EXPECT_NE(error.find("no OpenGL context"), std::string::npos) << error;
        renderer->shutdown();
        renderer->shutdown();
    }
    for (const char* missing : {"glTexImage2D", "glReadPixels"}) {
        MissingFunctionPlatform platform(missing);
        ScreenRequest request;
        request.openGL = true;
        request.width = 64;
        request.height = 48;
        ASSERT_TRUE(platform.open(request, error)) << error;
        auto renderer = make_gl_renderer();
        error.clear();
        EXPECT_FALSE(renderer->init(platform, 64, 48, error));
        EXPECT_NE(error.find(missing), std::string::npos) << error;
        renderer->shutdown();
        platform.close();
    }
}

// An image beyond the largest texture, or one with fewer pixels than its size says, leaves
// its slot empty (drawn untextured, with a message) and takes nothing else with it.
TEST(GlRendererInit, ImagesItCannotHoldLeaveTheSlotEmpty) {
    RenderTarget target;
    ASSERT_TRUE(target.open(Backend::OpenGL, 32, 24)) << target.error();
    Renderer& r = target.renderer();
    Image good;
    good.width = 1;
    good.height = 1;
    good.pixels = {0x0000FF};
    Image wide;
    wide.width = 1 << 16;
    wide.height = 1;
    wide.pixels.assign(std::size_t(wide.width), 0xFF0000);
    Image short_;
    short_.width = 4;
    short_.height = 4;
    short_.pixels.assign(3, 0xFF0000);
    r.set_texture(1, &good);
    r.set_texture(2, &wide);
    r.set_texture(3, &short_);
    for (int slot = 1; slot <= 3; ++slot) {
        const double x = 10.0 * (slot - 1);
        const PolyVertex v[] = {{x, 0, 0, 0, 0x00FF00},
                                {x, 10, 0, 1, 0x00FF00},
                                {x + 10, 10, 1, 1, 0x00FF00},
                                {x + 10, 0, 1, 0, 0x00FF00}};
        r.draw_fan(v, 4, slot);
    }
    const std::vector<std::uint32_t> p = target.pixels();
    EXPECT_EQ(p[5 * 32 + 5], 0x000000u);   // blue texel x green tint
    EXPECT_EQ(p[5 * 32 + 15], 0x00FF00u);  // untextured green
    EXPECT_EQ(p[5 * 32 + 25], 0x00FF00u);
}

}  // namespace
