#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit
# tests, widget tests on Qt's offscreen platform, end-to-end tests of the
# real program on private X screens, the Windows back end's tests (MinGW
# build under wine) and, when Qt for MinGW is found (TAVIK_QT_MINGW, or
# ../shared/winqt/ beside the project), the whole program built for Windows
# with its tests and an end-to-end run under wine (ctest label "windows").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" test

build="$top/build"
# The options are given every time: a build folder configured earlier
# without the tests must not pass by running none.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=ON -DTAVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
status=0
ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 900 || status=$?
# What was skipped is said by name and why (ctest lists it as skipped,
# never as passed).
grep -h '^SKIPPED: ' "$build/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
exit $status
