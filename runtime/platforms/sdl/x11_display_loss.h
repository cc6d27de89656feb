// x11_display_loss.h - a lost X display ends the program at once, touching nothing of it.
//
// When the connection to the X server breaks (the server ended, or the window's client killed
// with `xdotool windowkill`), Xlib calls its I/O error handler, whose default prints several
// lines and exits; exit handlers that then close SDL's window wait on the dead connection or
// crash. The handler installed here reports one line, marks the display lost, so that the SDL
// platform's shut-down leaves SDL's video alone, and ends the program through the runtime's end
// routine with status 1. A write to the closed connection fails rather than raising SIGPIPE, so it
// ends the same way. Relies on Xlib, the same library instance that SDL's X11 driver loads.
#pragma once

#include <string>

// Installs the handler for the X display of SDL's X11 video driver; appName starts the line.
void watch_x11_display(const std::string& appName);
// True once the X display has been lost.
bool x11_display_lost();
