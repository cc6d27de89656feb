// report.cpp - rt_report: one formatted line to standard error, or to the installed hook.
#include "runtime/core/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

ReportHook g_hook = nullptr;

std::string format_line(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string line;
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        line.assign(text.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return line;
}

}  // namespace

void rt_report(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string line = format_line(format, args);
    va_end(args);
    if (g_hook) {
        g_hook(line, false);
        return;
    }
    // One write of the line and its line feed, so lines of a dying process do not interleave.
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void rt_report_quiet(const char* format, ...) {
    if (!g_hook) return;
    std::va_list args;
    va_start(args, format);
    const std::string line = format_line(format, args);
    va_end(args);
    g_hook(line, true);
}

ReportHook rt_set_report_hook(ReportHook hook) {
    ReportHook before = g_hook;
    g_hook = hook;
    return before;
}
