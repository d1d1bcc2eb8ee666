#include "platform/rtl/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace rtl {

namespace {
FatalReportHook g_hook = nullptr;
bool g_reporting = false;  // a failure inside the hook must not loop back into it
}  // namespace

void SetFatalReportHook(FatalReportHook hook) { g_hook = hook; }

void FatalIoError(std::string_view error, std::string_view file) {
  std::string report = "Fatal input/output error: ";
  report += error;
  report += "\nFile: ";
  report += file;
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  if (g_hook != nullptr && !g_reporting) {
    g_reporting = true;
    g_hook(report);
  }
  std::exit(2);
}

}  // namespace rtl
