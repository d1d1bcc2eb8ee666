#!/usr/bin/env bash
# Builds everything and runs the test suites (GUI tests on Qt's offscreen
# platform), and most of them again under a comma-decimal locale; then
# builds the suites again with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-san and runs them there, where any
# finding ends its suite with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"

# Once more under a comma-decimal locale, which every suite takes from the
# environment as the program does: no number typed, loaded, saved or
# formatted may depend on it. The death tests are left out: they check the
# system's error texts, whose language follows the locale.
comma=de_DE.UTF-8
if [ "$(LC_ALL=$comma locale decimal_point 2>/dev/null)" != "," ]; then
  echo "test.sh: the locale $comma is missing (tools/install-deps.sh makes it)" >&2
  exit 1
fi
LC_ALL=$comma ctest --test-dir build --output-on-failure -j"$(nproc)" -E DeathTest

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
