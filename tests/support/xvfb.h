// xvfb.h - a virtual X server of the test's own, for tests of real windows.
//
// Starts Xvfb on a display number it picks itself (-displayfd), so tests running side by side
// never share a server; the server is killed and reaped when the object goes. Relies on Xvfb at
// /usr/bin/Xvfb (tools/install_deps.sh installs it) and tests/support/process.h.
#pragma once

#include <memory>
#include <string>

#include "tests/support/process.h"

class XvfbServer {
  public:
    // Starts the server; display() is empty when it could not start within timeoutSeconds.
    explicit XvfbServer(double timeoutSeconds = 20);
    const std::string& display() const { return display_; }  // ":N"
    // What the server has said on standard error, for failure messages.
    std::string log() const { return server_ ? server_->errors_so_far() : ""; }
    // Kills the server at once, as a crash would end it.
    void kill();

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

// True when the program exists and may be run.
bool can_run(const std::string& program);
