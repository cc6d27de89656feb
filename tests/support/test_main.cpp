// test_main.cpp - the main of every test program: the test environment, then GoogleTest.
//
// Tests find the source and program folders through QM_SOURCE_DIR and QM_BIN_DIR and run SDL on
// its dummy driver. The build compiles the folders in; each variable is set here unless whoever
// started the test set it already, so a test run by hand behaves as one run by ctest, and the
// programs a test starts inherit the same environment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("QM_SOURCE_DIR", QM_SOURCE_DIR, 0);
    setenv("QM_BIN_DIR", QM_BIN_DIR, 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
