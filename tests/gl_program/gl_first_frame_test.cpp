// gl_first_frame_test.cpp - the real OpenGL program, run headless on SDL's offscreen driver,
// presents as its first frame the shipped shape at (100, 100), angle 0, scale 1: the same
// picture as the software program's first frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/render_compare/frame_compare.h"
#include "tests/support/process.h"
#include "tests/support/scripted_run.h"

#ifndef QM_SWAP_CAPTURE_LIBRARY
#error "QM_SWAP_CAPTURE_LIBRARY names the preloaded capture library"
#endif

namespace {

// The capture file as rows top-down, 0x00RRGGBB; empty when it is not a whole frame.
std::vector<std::uint32_t> read_capture(const std::string& path, int& width, int& height) {
    const std::string bytes = read_file(path);
    std::int32_t size[2] = {0, 0};
    if (bytes.size() < sizeof size) return {};
    std::memcpy(size, bytes.data(), sizeof size);
    width = size[0];
    height = size[1];
    if (width <= 0 || height <= 0 ||
        bytes.size() != sizeof size + std::size_t(width) * std::size_t(height) * 4)
        return {};
    std::vector<std::uint32_t> frame(std::size_t(width) * std::size_t(height));
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(bytes.data() + sizeof size);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + std::size_t(height - 1 - y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * 4;
            frame[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
    }
    return frame;
}

TEST(GlFirstFrame, TheRealProgramPresentsTheSamePictureAsTheSoftwareOne) {
    const std::string dir = make_temp_dir("gl-first-frame");
    copy_file(bin_dir() + "/quillmark-linux-gl", dir + "/quillmark-linux-gl");
    copy_dir(source_dir() + "/Media", dir + "/Media");
    const std::string capture = dir + "/frame.rgba";
    // Swap 1 shows the start-up's cleared frame, swap 2 the first frame of the loop. In a
    // sanitizer build the runtime must come first among the libraries, which a preload changes;
    // Mesa's leaks outlive its symbols, so leak checks stay off in this child.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen",
                                    std::string("LD_PRELOAD=") + QM_SWAP_CAPTURE_LIBRARY,
                                    "QM_CAPTURE_FILE=" + capture, "QM_CAPTURE_SWAP=2",
                                    std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                        ":verify_asan_link_order=0:detect_leaks=0"};
    {
        ChildProcess child(dir + "/quillmark-linux-gl", {}, dir, env);
        ASSERT_TRUE(child.wait_until_catching(SIGTERM, 30)) << child.wait(1).err;
        for (int k = 0;
             k < 4000 && child.running() && read_file(capture).size() < 8 + 640 * 480 * 4; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        child.signal(SIGTERM);
        const ProcessResult r = child.wait(20);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    int width = 0, height = 0;
    const std::vector<std::uint32_t> gl = read_capture(capture, width, height);
    remove_tree(dir);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    ASSERT_FALSE(gl.empty());

    const std::vector<std::uint32_t> sw = first_software_frame();
    const FrameComparison cmp = compare_frames(sw, gl, width, height);
    EXPECT_GT(cmp.litOpenGL, 2000);
    EXPECT_TRUE(cmp.same()) << cmp.describe() << "\n"
                            << save_frames("gl_first_frame", sw, gl, width, height);
}

}  // namespace
