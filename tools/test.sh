#!/usr/bin/env bash
# Builds everything and runs the test suites (GUI tests on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
