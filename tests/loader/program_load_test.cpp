// program_load_test.cpp - the real program and its media files, as a user meets them: a copy of
// quillmark-linux in a scratch folder, started headless from another folder, with the shipped
// shape, with none, with files that hold no usable data or are far too large, and with a FIFO in
// place of the line texture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/process.h"

namespace {

const char* const kShipped = "<shipped>";
const char* const kNone = "<none>";
const char* const kHuge = "<4 GiB>";  // a sparse file of 4 GiB: no disk, no time to make
const char* const kFifo = "<fifo>";   // a FIFO that no one writes to

struct ProgramCase {
    const char* name;
    const char* shapeFile;    // where the shape goes under Media/
    const char* contents;     // its bytes, or kShipped, kNone or kHuge
    const char* lineTexture;  // Media/line.bmp: kShipped or kFifo
    bool keepsRunning;        // true: runs until SIGTERM, then ends with status 0
    int status;               // otherwise: the exit status
    const char* out;          // standard output, whole
    const char* err;          // standard error, whole
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

const ProgramCase kCases[] = {
    {"Shipped", "Quillmark.VEC", kShipped, kShipped, true, 0, "", ""},
    {"FileNameInOtherCase", "quillmark.vec", kShipped, kShipped, true, 0, "", ""},
    {"Missing", "Quillmark.VEC", kNone, kShipped, false, 1,
     "request: fopen(\"Media/Quillmark.VEC\", \"rb\") failed\n", ""},
    {"NoData", "Quillmark.VEC", "[OBJECT]\nNAME = nothing to draw\n", kShipped, false, 1, "",
     "No data to be found!\n"},
    {"KeyWithoutData", "Quillmark.VEC", "[OBJECT]\nINUSE = 1,2\nDATA1 = 0,0,40,0,40,40\n", kShipped,
     false, 1, "", "No data in key : DATA2\n"},
    // Refused unread: one line on why, then the loader's own for a file without data.
    {"FarTooLarge", "Quillmark.VEC", kHuge, kShipped, false, 1, "",
     "Media/Quillmark.VEC: not read: the file holds 4294967296 bytes, more than the 67108864 "
     "allowed\nNo data to be found!\n"},
    // The texture is refused without waiting for a writer; the loop draws untextured strokes.
    {"LineTextureIsAFifo", "Quillmark.VEC", kShipped, kFifo, true, 0, "", ""},
};

class ProgramLoad : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramLoad, StatusAndOutput) {
    const ProgramCase& c = GetParam();
    const std::string dir = make_temp_dir("loader");
    copy_file(bin_dir() + "/quillmark-linux", dir + "/quillmark-linux");
    copy_dir(source_dir() + "/Media", dir + "/Media");
    std::remove((dir + "/Media/Quillmark.VEC").c_str());
    const std::string shape = dir + "/Media/" + c.shapeFile;
    if (c.contents == kShipped) {
        copy_file(source_dir() + "/Media/Quillmark.VEC", shape);
    } else if (c.contents == kHuge) {
        write_file(shape, "[OBJECT]\nINUSE = 1\nDATA1 = 0,0,40,0,40,40\n");
        ASSERT_EQ(truncate(shape.c_str(), off_t(4) << 30), 0);
    } else if (c.contents != kNone) {
        write_file(shape, c.contents);
    }
    if (c.lineTexture == kFifo) {
        std::remove((dir + "/Media/line.bmp").c_str());
        ASSERT_EQ(mkfifo((dir + "/Media/line.bmp").c_str(), 0644), 0);
    }

    ProcessResult r;
    {
        // Started from / : the program must find its Media folder beside itself.
        ChildProcess child(dir + "/quillmark-linux", {}, "/", {"SDL_VIDEODRIVER=dummy"});
        if (c.keepsRunning) {
            // Signal only once SDL catches SIGTERM (before that it would simply kill it).
            EXPECT_TRUE(child.wait_until_catching(SIGTERM, 20)) << "ended before the quit";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(child.running()) << "ended before the quit";
            if (c.lineTexture == kFifo) {
                // A reader that waits on the FIFO, or holds it open, lets a writer in.
                const std::string fifo = dir + "/Media/line.bmp";
                const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                EXPECT_EQ(writer, -1) << "the program waits on or holds the FIFO";
                if (writer >= 0) close(writer);
            }
            child.signal(SIGTERM);
        }
        r = child.wait(10);
    }
    remove_tree(dir);

    EXPECT_FALSE(r.timedOut);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ProgramLoad, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
