// build_target.h - which of the six deliverables this build is, and what follows from it.
//
// The deliverable table in CMakeLists.txt is the one place that decides a build: it sets
// QM_TARGET (the project-defaults column), QM_PLATFORM and QM_RENDERER (the backends) to the
// names below. Everything that differs between deliverables is derived here, as named flags,
// so shared code never tests QM_TARGET itself:
//   QM_TARGET_IS_ARM          every real number in single precision (runtime/core/real.h)
//   QM_ALWAYS_FULL_SCREEN     the screen is full screen whatever the project defaults say
//   QM_GRABS_MOUSE            the mouse setting grabs the pointer for the window and hides it
//   QM_SETS_WINDOW_TITLE      the application name becomes the window caption
#pragma once

#define QM_TARGET_LINUX 0     // Linux x86, software renderer
#define QM_TARGET_LINUX_GL 1  // Linux x86, OpenGL
#define QM_TARGET_MAC 2       // Mac OS X x86
#define QM_TARGET_WINCE 3     // Windows CE / Pocket PC, ARM
#define QM_TARGET_GP2X 4      // GP2X handheld, ARM Linux
#define QM_TARGET_WIZ 5       // Wiz handheld, ARM Linux

#define QM_PLATFORM_SDL 1   // SDL2: a window, its events, keys and mouse
#define QM_PLATFORM_NULL 2  // no display: a clock and quit signals, the last frame kept

#define QM_RENDERER_SOFTWARE 1  // our own rasteriser, frames shown through the platform
#define QM_RENDERER_OPENGL 2    // OpenGL in a context the platform creates

// Builds outside the deliverable table (the fuzz harness, tools) get the Linux column.
#ifndef QM_TARGET
#define QM_TARGET QM_TARGET_LINUX
#endif
#ifndef QM_PLATFORM
#define QM_PLATFORM QM_PLATFORM_NULL
#endif
#ifndef QM_RENDERER
#define QM_RENDERER QM_RENDERER_SOFTWARE
#endif

#if QM_TARGET < QM_TARGET_LINUX || QM_TARGET > QM_TARGET_WIZ
#error "QM_TARGET names no deliverable"
#endif
#if QM_PLATFORM != QM_PLATFORM_SDL && QM_PLATFORM != QM_PLATFORM_NULL
#error "QM_PLATFORM names no platform backend"
#endif
#if QM_RENDERER != QM_RENDERER_SOFTWARE && QM_RENDERER != QM_RENDERER_OPENGL
#error "QM_RENDERER names no renderer backend"
#endif

// The ARM deliverables compute every real number in single precision.
#define QM_TARGET_IS_ARM \
    (QM_TARGET == QM_TARGET_WINCE || QM_TARGET == QM_TARGET_GP2X || QM_TARGET == QM_TARGET_WIZ)

// Windows CE always runs full screen; the other runtimes follow the project defaults.
#define QM_ALWAYS_FULL_SCREEN (QM_TARGET == QM_TARGET_WINCE)
// The GP2X and Windows CE runtimes have no pointer to grab and no caption to set.
#define QM_GRABS_MOUSE (QM_TARGET != QM_TARGET_GP2X && QM_TARGET != QM_TARGET_WINCE)
#define QM_SETS_WINDOW_TITLE (QM_TARGET != QM_TARGET_GP2X && QM_TARGET != QM_TARGET_WINCE)
