// report.cpp - rt_report: one formatted line to standard error, or to the installed hook.
#include "runtime/core/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
ReportHook g_hook = nullptr;
}  // namespace

void rt_report(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line;
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        line.assign(text.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    if (g_hook) {
        g_hook(line);
        return;
    }
    // One write of the line and its line feed, so lines of a dying process do not interleave.
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

ReportHook rt_set_report_hook(ReportHook hook) {
    ReportHook before = g_hook;
    g_hook = hook;
    return before;
}
