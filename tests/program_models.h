// The program reads its coefficient files from its own directory; suites
// and benchmarks that run it in-process put the shipped files beside their
// executable.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

inline bool PlaceModelsBesideExecutable() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return false;
  for (const char* name : {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"}) {
    const fs::path target = dir / name;
    if (fs::exists(target)) continue;
    const fs::path part = dir / (std::string(name) + ".part" + std::to_string(::getpid()));
    fs::copy_file(fs::path(QUELMAR_SOURCE_DIR) / "data" / name, part, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    fs::rename(part, target, ec);  // whole files only, even with other runs beside
    if (ec) return false;
  }
  return true;
}
