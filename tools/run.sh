#!/usr/bin/env bash
# Builds the calculator and starts it; the coefficient files lie beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
exec build/app/quelmar "$@"
