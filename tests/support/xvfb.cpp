// xvfb.cpp - starting and killing the tests' own X server.
#include "tests/support/xvfb.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

XvfbServer::XvfbServer(double timeoutSeconds) {
    if (!can_run("/usr/bin/Xvfb")) return;
    // The server writes the display number it took, and a line feed, once it accepts clients.
    // Without -noreset it starts over whenever its last client leaves, refusing clients
    // meanwhile: a program that closes its first connection and opens another would miss it.
    const std::vector<std::string> args{"-displayfd", "1",          "-noreset",  "-screen",
                                        "0",          "800x600x24", "-nolisten", "tcp"};
    server_ = std::make_unique<ChildProcess>("/usr/bin/Xvfb", args, "", std::vector<std::string>{});
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (server_->running() && std::chrono::steady_clock::now() < until) {
        const std::string out = server_->output_so_far();
        if (out.find('\n') != std::string::npos) {
            display_ = ":" + out.substr(0, out.find('\n'));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void XvfbServer::kill() {
    if (!server_) return;
    server_->signal(SIGKILL);
    server_->wait(10);
}

bool can_run(const std::string& program) {
    return access(program.c_str(), X_OK) == 0;
}
