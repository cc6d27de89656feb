// report_catcher.h - what the runtime reported (rt_report and rt_report_quiet) while a catcher
// lives, seen through the report hook instead of the standard streams.
//
// One catcher at a time (the hook is one process-wide function); the hook installed before it
// comes back when it goes.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/report.h"

class ReportCatcher {
  public:
    struct Line {
        std::string text;
        bool quiet;  // from rt_report_quiet: never on standard error
    };

    ReportCatcher() : previous_(rt_set_report_hook(&ReportCatcher::keep)) { caught().clear(); }
    ~ReportCatcher() { rt_set_report_hook(previous_); }
    ReportCatcher(const ReportCatcher&) = delete;
    ReportCatcher& operator=(const ReportCatcher&) = delete;

    // Every line reported so far, in order.
    const std::vector<Line>& lines() const { return caught(); }
    // The lines of one kind, texts only.
    std::vector<std::string> texts(bool quiet) const {
        std::vector<std::string> out;
        for (const Line& l : caught()) {
            if (l.quiet == quiet) out.push_back(l.text);
        }
        return out;
    }
    void clear() { caught().clear(); }

  private:
    static std::vector<Line>& caught() {
        static std::vector<Line> lines;
        return lines;
    }
    static void keep(const std::string& line, bool quiet) { caught().push_back({line, quiet}); }

    ReportHook previous_;
};
