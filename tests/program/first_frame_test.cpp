// first_frame_test.cpp - the real software program's first frame, as SDL's dummy driver saves
// it, shows the shipped shape at (100, 100), angle 0, scale 1: exactly the frame the main
// routine draws in-process on the null platform.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <thread>

#include "runtime/core/bmp_image.h"
#include "tests/support/process.h"
#include "tests/support/scripted_run.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(FirstFrame, TheRealProgramShowsTheShapeAtItsStartPosition) {
    const std::string dir = make_temp_dir("first-frame");
    copy_file(bin_dir() + "/quillmark-linux", dir + "/quillmark-linux");
    copy_dir(source_dir() + "/Media", dir + "/Media");
    // Frames are saved in the working directory: 1 is the start-up's cleared frame, 2 the first
    // frame of the loop. Frame 3 existing means frame 2 is written whole.
    const std::string frame2 = dir + "/SDL_window1-00000002.bmp";
    {
        ChildProcess child(dir + "/quillmark-linux", {}, dir,
                           {"SDL_VIDEODRIVER=dummy", "SDL_VIDEO_DUMMY_SAVE_FRAMES=1"});
        ASSERT_TRUE(child.wait_until_catching(SIGTERM, 20));
        for (int k = 0; k < 2000 && child.running() && !exists(dir + "/SDL_window1-00000003.bmp");
             ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        child.signal(SIGTERM);
        const ProcessResult r = child.wait(10);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    Image saved;
    std::string error;
    const bool loaded = load_bmp_file(frame2.c_str(), saved, error);
    remove_tree(dir);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(saved.width, 640);
    ASSERT_EQ(saved.height, 480);

    // The shape is there, yellow, and only around its origin at (100, 100).
    int lit = 0, far = 0;
    for (int y = 0; y < saved.height; ++y) {
        for (int x = 0; x < saved.width; ++x) {
            const std::uint32_t p = saved.pixels[std::size_t(y) * 640 + std::size_t(x)];
            if (p == 0) continue;
            ++lit;
            EXPECT_EQ(p & 0xFF, 0u) << "a stroke pixel with blue at " << x << "," << y;
            if (std::hypot(x + 0.5 - 100, y + 0.5 - 100) > 110) ++far;
        }
    }
    EXPECT_GT(lit, 2000);
    EXPECT_EQ(far, 0);

    // And it is exactly the frame the program draws in-process.
    const std::vector<std::uint32_t> expected = first_software_frame();
    ASSERT_EQ(expected.size(), saved.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) differing += expected[i] != saved.pixels[i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
