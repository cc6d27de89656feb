// x11_display_loss.cpp - the Xlib I/O error handler of the SDL platform.
#include "runtime/platforms/sdl/x11_display_loss.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <csignal>

#include "runtime/commands/program_end.h"
#include "runtime/core/report.h"

namespace {

bool g_lost = false;
std::string g_appName;

// Called by Xlib inside whatever call found the connection broken; it must not return, or Xlib
// exits by itself. Nothing below may send to the display again.
int end_on_lost_display(Display* display) {
    g_lost = true;
    const char* name = display ? DisplayString(display) : nullptr;
    rt_report("%s: the display %s was lost; ending", g_appName.c_str(),
              name && *name ? name : "(unnamed)");
    END(1);
}

}  // namespace

void watch_x11_display(const std::string& appName) {
    g_appName = appName;
    XSetIOErrorHandler(end_on_lost_display);
    // A write to a connection that the server has closed raises SIGPIPE, whose default action
    // ends the process at once (the OpenGL driver writes its frames to the server too). Ignored,
    // the write fails instead and the broken connection comes to the handler above. A handler or
    // disposition someone else chose is left alone.
    struct sigaction before = {};
    if (sigaction(SIGPIPE, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) &&
        before.sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
    }
}

bool x11_display_lost() {
    return g_lost;
}
