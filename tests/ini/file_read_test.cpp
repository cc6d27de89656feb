// file_read_test.cpp - reading one whole regular file up to a bound: what is read, and what is
// refused (and why) without blocking on a FIFO or reading a huge file.
//
// 64-bit file offsets, so that the 32-bit ARM build of this test can make its 1 TiB file too.
#define _FILE_OFFSET_BITS 64

#include "runtime/core/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/process.h"

namespace {

class ReadWholeFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = make_temp_dir("read");
        write_file(path("ten"), "0123456789");
        write_file(path("empty"), "");
        ASSERT_EQ(symlink("ten", path("link").c_str()), 0);
        ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
        ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
        // A sparse file of 1 TiB: reading it, or holding it, would not end or not fit.
        write_file(path("huge"), "");
        ASSERT_EQ(truncate(path("huge").c_str(), off_t(1) << 40), 0);
    }
    void TearDown() override { remove_tree(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};

TEST_F(ReadWholeFile, ReadsRegularFilesUpToTheBoundAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::size_t maxBytes;
        bool read;
        const char* result;  // the bytes when read, else the problem
    };
    const Case cases[] = {
        {"ten", 10, true, "0123456789"},
        {"ten", 1000, true, "0123456789"},
        {"link", 10, true, "0123456789"},
        {"empty", 0, true, ""},
        {"ten", 9, false, "the file holds 10 bytes, more than the 9 allowed"},
        {"huge", 64 << 20, false,
         "the file holds 1099511627776 bytes, more than the 67108864 allowed"},
        {"fifo", 10, false, "not a regular file"},
        {"folder", 10, false, "not a regular file"},
        {"absent", 10, false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with a bound of " + std::to_string(c.maxBytes));
        std::string bytes = "untouched";
        std::string problem;
        EXPECT_EQ(rt_read_whole_file(path(c.name), c.maxBytes, bytes, problem), c.read);
        EXPECT_EQ(c.read ? bytes : problem, c.result);
        if (!c.read) {
            EXPECT_EQ(bytes, "untouched");
        }
    }
}

TEST_F(ReadWholeFile, OpensOnlyRegularFilesWithoutBlocking) {
    for (const char* name : {"ten", "link", "empty", "huge"}) {
        const int fd = rt_open_regular_file(path(name));
        EXPECT_GE(fd, 0) << name;
        if (fd >= 0) close(fd);
    }
    for (const char* name : {"fifo", "folder", "absent"}) {
        EXPECT_EQ(rt_open_regular_file(path(name)), -1) << name;
    }
}

}  // namespace
