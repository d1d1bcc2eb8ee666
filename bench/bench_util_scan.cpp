// The catalogue's directory scan, with and without reading each file's
// header line, and formatted writing per cell and per grid.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/format.h"
#include "platform/rtl/textfile.h"
#include "util/files.h"

namespace fs = std::filesystem;

namespace {

// 30 coefficient files among 1000 others, made once for the whole program
// and removed at its end (the text is never destroyed, so the removal can
// still read it).
const std::string& ScanDir() {
  static const std::string* const dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "quelmar-bench-XXXXXX").string();
    auto* d = new std::string(mkdtemp(tmpl.data()));
    for (int i = 0; i < 30; ++i) {
      std::ofstream(*d + "/WMM" + std::to_string(2000 + i) + ".COF")
          << "    " << 2000 + i << ".0            WMM-" << 2000 + i << "        12/10/" << 1999 + i << "\n"
          << "  1  0  -29404.5       0.0        6.7        0.0\n";
    }
    for (int i = 0; i < 1000; ++i) std::ofstream(*d + "/other" + std::to_string(i) + ".txt") << "x\n";
    return d;
  }();
  static const bool removeAtExit = std::atexit([] { fs::remove_all(*dir); }) == 0;
  (void)removeAtExit;
  return *dir;
}

bool CountOnly(std::string_view, int&) { return true; }

// What the catalogue does with each file: open it, read its header line and
// take it apart free-form, close it.
bool ReadHeader(std::string_view name, int&) {
  constexpr int kUnit = 11;
  std::string path = ScanDir() + "/";
  path += name;
  if (rtl::OpenUnit(kUnit, path) != 0) return true;
  char line[512];
  if (rtl::ReadLine(kUnit, line, sizeof line) == rtl::IoStatus::Ok) {
    float epoch = 0;
    char model[16];
    rtl::ListRead read(std::string_view(line, sizeof line));
    read.Item(epoch);
    read.Item(model, sizeof model);
    benchmark::DoNotOptimize(epoch);
  }
  rtl::CloseUnit(kUnit);
  return true;
}

void BM_ScanDirFiles(benchmark::State& state) {
  const std::string& dir = ScanDir();
  for (auto _ : state) {
    int count = 0;
    ScanDirFiles("*.cof", CountOnly, count, dir);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_ScanDirFiles)->Unit(benchmark::kMicrosecond);

void BM_ScanDirFilesWithHeaders(benchmark::State& state) {
  const std::string& dir = ScanDir();
  for (auto _ : state) {
    int count = 0;
    ScanDirFiles("*.cof", ReadHeader, count, dir);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_ScanDirFilesWithHeaders)->Unit(benchmark::kMicrosecond);

// One cell of each of the grid's formats.
void BM_WriteFormatted(benchmark::State& state) {
  static const char* const kFormats[] = {"(f13.7)", "(f10.2)", "(f10.3)", "(f7.3)", "(G15.5E2)"};
  const char* fmt = kFormats[state.range(0)];
  char out[32];
  double v = 116.4123456;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rtl::WriteFormatted(out, sizeof out, fmt, v));
    v += 0.001;
  }
  state.SetLabel(fmt);
}
BENCHMARK(BM_WriteFormatted)->DenseRange(0, 4);

void BM_WriteFormattedInteger(benchmark::State& state) {
  char out[32];
  std::int64_t v = 2020;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rtl::WriteFormatted(out, sizeof out, "(I11)", v));
    ++v;
  }
}
BENCHMARK(BM_WriteFormattedInteger);

// Every cell of a full grid: 20000 rows of the calculator's 12 columns.
void BM_FormatFullGrid(benchmark::State& state) {
  static const char* const kColumns[12] = {"(f13.7)", "(f13.7)", "(f10.2)", "(I11)",  "(I11)",  "(I11)",
                                           "(f10.3)", "(f7.3)",  "(f7.3)",  "(f10.3)", "(f10.3)", "(f10.3)"};
  char out[32];
  for (auto _ : state) {
    for (int row = 0; row < 20000; ++row) {
      const double x = row * 0.0137 - 120.0;
      for (int col = 0; col < 12; ++col) {
        if (col >= 3 && col <= 5) {
          benchmark::DoNotOptimize(rtl::WriteFormatted(out, sizeof out, kColumns[col], std::int64_t{2020 + col}));
        } else {
          benchmark::DoNotOptimize(rtl::WriteFormatted(out, sizeof out, kColumns[col], x * (col + 1)));
        }
      }
    }
  }
}
BENCHMARK(BM_FormatFullGrid)->Unit(benchmark::kMillisecond);

}  // namespace
