// recording_fixture.h - a runtime whose drawing goes to the recording renderer, for the drawing
// tests.
//
// The runtime runs on the scripted platform (tests/support/scripted_run.h) with the recording
// renderer of tests/support/recording_renderer.h; every call it records lands in recorded_calls().
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/recording_renderer.h"

// Everything recorded since the last clear, in call order.
std::vector<RecordedCall>& recorded_calls();
// The recorded calls of one kind.
std::vector<RecordedCall> recorded(RecordedCall::Kind kind);

// A test whose runtime has started on the recording renderer, nothing recorded yet.
class RecordingRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
