// runtime.h - the runtime commands that the program calls: its whole view of the runtime.
//
// app/ and shapes/ include this header and nothing below it: no SDL, no OpenGL, no backend.
#pragma once

#include <cstdint>

#include "runtime/commands/program_end.h"
#include "runtime/commands/settings.h"
#include "runtime/core/dg_array.h"
#include "runtime/core/dg_str.h"
#include "runtime/core/real.h"

// --- start-up and frames (frame.cpp, global_init.cpp, mouse.cpp) ---

// Start-up: exit handler, working directory, screen, frame period, mouse grab.
void __GlobalInit(const DGStr& title);
// Frame period: 1000 / n ms for n = rate truncated > 0, else 2 ms.
void LIMITFPS(Real rate);
// Ends the frame: quit checks, present, clear, pacing, blending reset. Returns 0.
std::int32_t SHOWSCREEN();
// One mouse reading per frame: 0/1 motion x/y, 2 wheel (+1, -1, 0), 3/4/5 left/right/middle.
std::int32_t MOUSEAXIS(std::int32_t axis);

// --- drawing (draw_commands.cpp, sprites.cpp) ---

// Empties the slot, then loads the image; __g_error 3 when it cannot, 0 after a success.
std::int32_t LOADSPRITE(const DGStr& file, std::int32_t slot);
// 0 opaque; > 0 add the source weighted by min(alpha, 1); < 0 mix with weight min(-alpha, 1).
void ALPHAMODE(Real alpha);
// One-pixel line, both end points drawn, clipped, through the blending in force.
void DRAWLINE(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t colour);
// A triangle-fan polygon textured from a sprite slot.
void STARTPOLY(std::int32_t slot, std::int32_t mode);
void POLYVECTOR(Real x, Real y, Real tx, Real ty, std::int32_t colour);
void ENDPOLY();

// --- numbers (math.cpp) ---

Real COS(Real degrees);
Real SIN(Real degrees);
Real SQR(Real value);

// --- files, INI, text (file_exists.cpp, ini_commands.cpp, text_commands.cpp) ---

// 1 when the file can be opened for reading (exact name, else a case-insensitive match of the
// last part in the named directory); else 0 and one line on standard output.
std::int32_t DOESFILEEXIST(const DGStr& file);
// Reads the INI file whole and makes it the open one; "" closes it.
void INIOPEN(const DGStr& file);
// The value of key in section of the open INI file, else a copy of the default.
DGStr INIGET_Str(const DGStr& section, const DGStr& key, DGStr defaultValue);
// Empties the list, then fills it with the non-empty pieces of text between delimiter bytes.
std::int32_t SPLITSTR(const DGStr& text, DGArray<DGStr>& list, const DGStr& delimiters);
// Writes the text to standard error unchanged.
void STDERR(const DGStr& text);
