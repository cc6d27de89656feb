// recording_renderer.h - a Renderer that records what the runtime's drawing commands ask of it.
//
// Installed in place of a real backend, it lets the tests read the exact vertices, lines,
// blending and textures that the program's drawing routines produce through the runtime.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/renderers/renderer.h"

struct RecordedCall {
    enum class Kind { Blend, Fan, Line, Texture } kind = Kind::Blend;
    Blend blend;                         // Blend
    std::vector<PolyVertex> vertices;    // Fan
    int slot = 0;                        // Fan, Texture
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line
    std::uint32_t colour = 0;            // Line
    bool image = false;                  // Texture: an image was set (else the slot was emptied)
    int width = 0, height = 0;           // Texture
};

// Everything recorded since the last clear, in call order.
std::vector<RecordedCall>& recorded_calls();
// The recorded calls of one kind.
std::vector<RecordedCall> recorded(RecordedCall::Kind kind);

std::unique_ptr<Renderer> make_recording_renderer();

// A test whose runtime runs on the headless platform with the recording renderer, nothing
// recorded yet.
class RecordingRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
