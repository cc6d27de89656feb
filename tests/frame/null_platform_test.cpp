// null_platform_test.cpp - the null platform's quit requests: SIGTERM and SIGINT end the run
// while the platform is open and at their default handling before it, and are given back at
// close; a disposition someone else chose is left alone.
#include <gtest/gtest.h>
#include <signal.h>

#include "runtime/platforms/null/platform_null.h"

namespace {

void (*disposition(int sig))(int) {
    struct sigaction now = {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

TEST(NullPlatform, QuitSignalsWhileOpenAndGivenBack) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        NullPlatform platform;
        std::string error;
        ASSERT_TRUE(platform.open(ScreenRequest(), error)) << error;
        EXPECT_FALSE(platform.handle_events());
        raise(sig);
        EXPECT_TRUE(platform.handle_events());
        platform.close();
        EXPECT_EQ(disposition(sig), SIG_DFL);
    }
}

TEST(NullPlatform, LeavesAnIgnoredSignalAlone) {
    signal(SIGTERM, SIG_IGN);
    NullPlatform platform;
    std::string error;
    ASSERT_TRUE(platform.open(ScreenRequest(), error)) << error;
    EXPECT_EQ(disposition(SIGTERM), SIG_IGN);
    raise(SIGTERM);
    EXPECT_FALSE(platform.handle_events());
    platform.close();
    EXPECT_EQ(disposition(SIGTERM), SIG_IGN);
    signal(SIGTERM, SIG_DFL);
}

TEST(NullPlatform, RefusesOpenGL) {
    NullPlatform platform;
    ScreenRequest request;
    request.openGL = true;
    std::string error;
    EXPECT_FALSE(platform.open(request, error));
    EXPECT_NE(error.find("OpenGL"), std::string::npos) << error;
}

}  // namespace
