#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit
# tests, widget tests on Qt's offscreen platform, end-to-end tests of the
# real program on private X screens, and the Windows back end's tests
# (MinGW build under wine).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" test

build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900
