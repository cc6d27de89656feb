// render_gl.cpp - placeholder OpenGL renderer: a frame that is cleared and presented.
#include <GL/gl.h>

#include "runtime/platform.h"
#include "runtime/renderer.h"

namespace {

// Sets the viewport, clears to opaque black and asks the platform to swap; the drawing calls take
// their arguments and do nothing.
class GlRenderer final : public Renderer {
public:
    bool wants_gl() const override { return true; }
    // Keeps the size for read_pixels; error is never set, so init always reports success.
    bool init(Platform&, int width, int height, std::string&) override {
        width_ = width;
        height_ = height;
        glViewport(0, 0, width, height);
        return true;
    }
    void shutdown() override {}
    void set_texture(int, const Image*) override {}
    void set_blend(Blend) override {}
    void draw_fan(const PolyVertex*, int, int) override {}
    void draw_line(int, int, int, int, std::uint32_t) override {}
    // glFinish returns only once OpenGL has carried out every command issued so far.
    void flush() override { glFinish(); }
    void present(Platform& platform) override { platform.present_gl(); }
    void clear() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void read_pixels(std::vector<std::uint32_t>& out) override {
        // Gives a zero-filled frame rather than reading the framebuffer; for example 640x480
        // yields 307200 zeros, with the product taken in size_t rather than int.
        out.assign(std::size_t(width_) * std::size_t(height_), 0);
    }

private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> make_gl_renderer() { return std::make_unique<GlRenderer>(); }
