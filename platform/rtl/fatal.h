// The fatal input/output error report: the program cannot go on after a
// failed open, read or write that has no error handling of its own.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// Names the error and the file on stderr, and in a message box when the kit
// has a window up (through the hook below), then ends the program with a
// non-zero exit status.
[[noreturn]] void FatalIoError(std::string_view error, std::string_view file);

// The kit sets this so that the report also shows as a message box; it is
// called with the whole report text and returns when the box is closed.
using FatalReportHook = void (*)(const std::string& report);
void SetFatalReportHook(FatalReportHook hook);

}  // namespace rtl
