// build_target.h - which of the six deliverables this build is.
//
// One definition, QM_TARGET, set by the build system, picks the deliverable. Everything that
// differs between deliverables (the project-defaults column, the real-number type, the runtime's
// per-device habits) is derived from it here, so shared code never tests the platform itself.
#pragma once

#define QM_TARGET_LINUX 0     // Linux x86, software renderer
#define QM_TARGET_LINUX_GL 1  // Linux x86, OpenGL
#define QM_TARGET_MAC 2       // Mac OS X x86
#define QM_TARGET_WINCE 3     // Windows CE / Pocket PC, ARM
#define QM_TARGET_GP2X 4      // GP2X handheld, ARM Linux
#define QM_TARGET_WIZ 5       // Wiz handheld, ARM Linux

#ifndef QM_TARGET
#define QM_TARGET QM_TARGET_LINUX
#endif

#if QM_TARGET < QM_TARGET_LINUX || QM_TARGET > QM_TARGET_WIZ
#error "QM_TARGET names no deliverable"
#endif

// The ARM deliverables compute every real number in single precision.
#define QM_TARGET_IS_ARM \
    (QM_TARGET == QM_TARGET_WINCE || QM_TARGET == QM_TARGET_GP2X || QM_TARGET == QM_TARGET_WIZ)
