// settings.cpp - storage of the settings globals, with the runtime's start values.
#include "runtime/commands/settings.h"

std::int32_t __DG_RESX = 640;
std::int32_t __DG_RESY = 480;
std::int32_t __DG_FULLSCREEN = 0;
std::int32_t __DG_MULTISAMPLE = 0;
std::int32_t __DG_FRAMERATE = 60;
std::int32_t __DG_DEBUG = 0;
std::int32_t __DG_WANTMOUSE = 0;
DGStr __g_AppName;

DGStr __g_CommandLine;
std::int32_t __g_error = 0;
std::int32_t __g_errorline = 0;
std::int32_t __g_debugline = 0;
std::int32_t __g_debugfile = 0;
std::int32_t __g_AllowEscape = 1;
