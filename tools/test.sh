#!/usr/bin/env bash
# Builds everything and runs the test suites (GUI tests on Qt's offscreen
# platform); then builds the suites again with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-san and runs them there, where any
# finding ends its suite with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The sanitized pass: optimised lightly so that reports point at the line,
# without the benchmarks. Leak detection stays on; only the leaks of the
# libraries below Qt, which are not ours, are suppressed (tools/lsan.supp).
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DQUELMAR_SANITIZE=ON -DQUELMAR_BENCH=OFF >/dev/null
cmake --build build-san -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest --test-dir build-san --output-on-failure -j"$(nproc)"
