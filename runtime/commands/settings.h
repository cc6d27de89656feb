// settings.h - the runtime's settings globals and its error state.
//
// The program's project defaults write the settings before the runtime's start-up reads them;
// the error state is the runtime's own (last error code and the lines of the debug report).
#pragma once

#include <cstdint>

#include "runtime/core/dg_str.h"

extern std::int32_t __DG_RESX;         // screen width in pixels
extern std::int32_t __DG_RESY;         // screen height in pixels
extern std::int32_t __DG_FULLSCREEN;   // 0: a window; else full screen
extern std::int32_t __DG_MULTISAMPLE;  // samples per pixel for OpenGL; 0: none
extern std::int32_t __DG_FRAMERATE;    // frames per second the pacing starts from
extern std::int32_t __DG_DEBUG;        // non-zero: "-End On Line" report at program end
extern std::int32_t __DG_WANTMOUSE;    // non-zero: grab input and hide the pointer
extern DGStr __g_AppName;              // window title

extern DGStr __g_CommandLine;         // the process arguments joined by blanks
extern std::int32_t __g_error;        // last error code
extern std::int32_t __g_errorline;    // line of the last error
extern std::int32_t __g_debugline;    // debug line, shown in the report
extern std::int32_t __g_debugfile;    // debug file number, shown in the report
extern std::int32_t __g_AllowEscape;  // non-zero: a held Escape ends the program
