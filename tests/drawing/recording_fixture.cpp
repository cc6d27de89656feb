// recording_fixture.cpp - the drawing tests' runtime on the recording renderer.
#include "tests/drawing/recording_fixture.h"

#include "tests/support/scripted_run.h"

// One list for the whole test process, created on first use; the renderer made in SetUp is handed
// this same list to append to.
std::vector<RecordedCall>& recorded_calls() {
    static std::vector<RecordedCall> calls;
    return calls;
}

std::vector<RecordedCall> recorded(RecordedCall::Kind kind) {
    return recorded(recorded_calls(), kind);
}

void RecordingRuntimeTest::SetUp() {
    ScriptedPlatform* platform = nullptr;
    start_scripted_runtime(platform, {}, make_recording_renderer(recorded_calls()));
    // Cleared after the start, so any call made while the runtime starts up never reaches a test.
    recorded_calls().clear();
}

void RecordingRuntimeTest::TearDown() {
    end_scripted_runtime();
}
