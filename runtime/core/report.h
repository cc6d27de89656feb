// report.h - the runtime's one road for telling the user about a problem.
//
// Every part of the runtime (start-up, platforms, renderers, loaders, program end) reports
// through rt_report: one line, written to standard error with a line feed added. Tests install
// a hook to see what was reported instead of capturing the standard streams. The program's own
// output (STDERR, and the file test's line on standard output) does not pass through here.
#pragma once

#include <string>

// Reports one line, formatted as printf does; no line feed in the format.
void rt_report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A reason the runtime keeps to itself where a command must print nothing (LOADSPRITE's failed
// decode, say): the hook sees it, standard error does not.
void rt_report_quiet(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives each reported line (without its line feed; quiet ones too, marked) in place of
// standard error; null puts standard error back. Returns the hook that was installed before.
using ReportHook = void (*)(const std::string& line, bool quiet);
ReportHook rt_set_report_hook(ReportHook hook);
