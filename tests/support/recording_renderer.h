// recording_renderer.h - a Renderer that records what the runtime's drawing commands ask of it.
//
// Installed in place of a real backend, it lets tests and benchmarks read the exact vertices,
// lines, blending and textures that the program's drawing routines produce through the runtime.
// It draws nothing; its frame reads back empty.
#pragma once

#include <cstdint>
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

// A renderer that appends each drawing call to `calls`, which must outlive it.
std::unique_ptr<Renderer> make_recording_renderer(std::vector<RecordedCall>& calls);

// The calls of one kind, in call order.
std::vector<RecordedCall> recorded(const std::vector<RecordedCall>& calls, RecordedCall::Kind kind);
