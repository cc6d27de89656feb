// platform_nodisplay.h - the platform backend of builds without SDL: no screen at all.
//
// Implemented features: a monotonic clock; waits that sleep; SIGTERM and SIGINT as quit
// requests (taken over only while at their default handling, as SDL does). Not implemented:
// a screen (frames are dropped), keys, mouse motion, wheel and buttons (all read as idle),
// OpenGL. Relies on POSIX signals and the C++ clock only.
#pragma once

#include <memory>

#include "runtime/platforms/platform.h"

std::unique_ptr<Platform> make_nodisplay_platform();
