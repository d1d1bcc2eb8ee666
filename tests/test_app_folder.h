// Temporary folders with coefficient files for the calculator's suites and
// benchmarks.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace apptest {

namespace fs = std::filesystem;

inline const fs::path kShipped = fs::path(QUELMAR_SOURCE_DIR) / "data";

// A fresh folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quelmar-app-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  fs::path operator/(std::string_view name) const { return path_ / name; }

  void Write(std::string_view name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << content;
  }
  // One of the shipped coefficient files, under its own or another name.
  void CopyShipped(std::string_view shipped, std::string_view as = {}) const {
    fs::copy_file(kShipped / shipped, path_ / (as.empty() ? shipped : as),
                  fs::copy_options::overwrite_existing);
  }
  // A shipped file with its first line replaced.
  void WriteWithHeader(std::string_view shipped, std::string_view name,
                       std::string_view header) const {
    std::ifstream in(kShipped / shipped, std::ios::binary);
    std::string first, rest, line;
    std::getline(in, first);
    while (std::getline(in, line)) rest += line + "\n";
    Write(name, std::string(header) + "\n" + rest);
  }
  void CopyAllShipped() const {
    for (const char* f : {"WMM2015.COF", "WMM2020.COF", "WMM2025.COF"}) CopyShipped(f);
  }

 private:
  fs::path path_;
};

// Makes a folder the working directory for a while.
class InDir {
 public:
  explicit InDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }

 private:
  fs::path saved_;
};

}  // namespace apptest
