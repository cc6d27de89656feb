// gl_program_test.cpp - the real main routine run frame by frame on the OpenGL renderer (SDL's
// offscreen driver, no display) and on the software renderer, with the same scripted mouse:
// every captured frame must be the same picture on both, as frame_compare.h defines it.
//
// Relies on the in-process runner of tests/support/scripted_run.h, which runs the project
// defaults, the start-up and __MainGameSub_ with the shipped Media/line.bmp and
// Media/Quillmark.VEC beside the test program; the frames are taken as they are presented.
#include <gtest/gtest.h>

#include <map>

#include "tests/render_compare/frame_compare.h"
#include "tests/render_compare/render_target.h"
#include "tests/support/scripted_run.h"

namespace {

// The frames compared, with what the script has made of the steering by then.
struct Capture {
    int frame;
    const char* what;
    bool drawsShape;  // false: scale 0, nothing drawn
};
const Capture kCaptures[] = {
    {1, "start values", true},
    {3, "moved by (+5, -3)", true},
    {6, "scale 3", true},
    {10, "scale 0", false},
    {11, "scale -1 (half turn)", true},
    {14, "scale -1, turned further", true},
};

// Mouse: a motion of (+10, -6) after frame 1; wheel up after frames 4 and 5; wheel down after
// frames 7 to 10; a quit event at the fifteenth SHOWSCREEN.
std::vector<ScriptFrame> script() {
    std::vector<ScriptFrame> s(15);
    s[1].mouse.dx = 10;
    s[1].mouse.dy = -6;
    s[3].mouse.wheelUp = true;
    s[4].mouse.wheelUp = true;
    for (int i = 6; i <= 9; ++i) s[std::size_t(i)].mouse.wheelDown = true;
    s[14].quitEvent = true;
    return s;
}

struct ProgramRun {
    int status = -1;
    bool openedGL = false;
    int width = 0;
    int height = 0;
    std::map<int, std::vector<std::uint32_t>> frames;
};

// The renderer under test, passed through, keeping the frames of kCaptures as they are
// presented. The start-up presents a cleared frame first; SHOWSCREEN n presents frame n.
class CapturingRenderer final : public Renderer {
  public:
    CapturingRenderer(std::unique_ptr<Renderer> inner, ProgramRun& run)
        : inner_(std::move(inner)), run_(run) {}

    bool wants_gl() const override { return inner_->wants_gl(); }
    bool init(Platform& platform, int width, int height, std::string& error) override {
        const bool ok = inner_->init(platform, width, height, error);
        if (ok && inner_->wants_gl()) keep_gl_driver_loaded();
        return ok;
    }
    void shutdown() override { inner_->shutdown(); }
    void set_texture(int slot, const Image* image) override { inner_->set_texture(slot, image); }
    void set_blend(Blend blend) override { inner_->set_blend(blend); }
    void draw_fan(const PolyVertex* vertices, int count, int slot) override {
        inner_->draw_fan(vertices, count, slot);
    }
    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        inner_->draw_line(x1, y1, x2, y2, colour);
    }
    void flush() override { inner_->flush(); }
    void present(Platform& platform) override {
        for (const Capture& c : kCaptures) {
            if (c.frame == presents_) inner_->read_pixels(run_.frames[c.frame]);
        }
        ++presents_;
        inner_->present(platform);
    }
    void clear() override { inner_->clear(); }
    void read_pixels(std::vector<std::uint32_t>& out) override { inner_->read_pixels(out); }

  private:
    std::unique_ptr<Renderer> inner_;
    ProgramRun& run_;
    int presents_ = 0;
};

// Runs the program on the renderer until the script's quit, keeping the captured frames.
ProgramRun run(std::unique_ptr<Renderer> renderer) {
    ProgramRun result;
    ScriptedPlatform* platform = nullptr;
    result.status = run_scripted_program(
        platform, script(), std::make_unique<CapturingRenderer>(std::move(renderer), result));
    result.openedGL = platform->opened.openGL;
    result.width = platform->opened.width;
    result.height = platform->opened.height;
    return result;
}

TEST(GlProgram, DrawsTheSameFramesAsTheSoftwareProgram) {
    const ProgramRun sw = run(make_software_renderer());
    const ProgramRun gl = run(make_gl_renderer());
    ASSERT_EQ(sw.status, 0);
    ASSERT_EQ(gl.status, 0);
    EXPECT_FALSE(sw.openedGL);
    EXPECT_TRUE(gl.openedGL);
    ASSERT_EQ(gl.width, sw.width);
    ASSERT_EQ(gl.height, sw.height);

    for (const Capture& c : kCaptures) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ", " << c.what);
        ASSERT_EQ(sw.frames.count(c.frame), 1u);
        ASSERT_EQ(gl.frames.count(c.frame), 1u);
        const FrameComparison cmp =
            compare_frames(sw.frames.at(c.frame), gl.frames.at(c.frame), sw.width, sw.height);
        if (c.drawsShape) {
            EXPECT_GE(cmp.litSoftware, 2000);
            EXPECT_GE(cmp.litOpenGL, 2000);
        } else {
            EXPECT_EQ(cmp.litSoftware, 0);
            EXPECT_EQ(cmp.litOpenGL, 0);
        }
        EXPECT_TRUE(cmp.same()) << cmp.describe() << "; "
                                << save_frames("gl_program_frame" + std::to_string(c.frame),
                                               sw.frames.at(c.frame), gl.frames.at(c.frame),
                                               sw.width, sw.height);
    }
}

}  // namespace
