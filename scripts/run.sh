#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the bar.
# With no display at all it starts the bar on a virtual X screen (Xvfb with
# a window manager), saves a screenshot, says where, and keeps running until
# interrupted.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" run

build="$top/build-release"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF -DTAVIK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target tavik-ledge tavik-screenshot -j "$(nproc)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/tavik-ledge"
fi

# No display: a private X screen of our own.
pids=()
cleanup() {
  # The bar first, and wait for it: it saves its settings and reads where
  # its frame is, which needs the X server still running.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 0' INT TERM

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d)
fi
openbox >/dev/null 2>&1 &
pids+=($!)
# The bar places and frames its window with the window manager's help:
# wait until openbox has taken the screen.
for _ in $(seq 1 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done

"$build/tavik-ledge" &
bar=$!
pids+=($bar)

# Wait for the bar's window, then for it to reach its resting look (it is
# almost transparent for a second after it appears).
for _ in $(seq 1 200); do
  if xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x'; then break; fi
  sleep 0.05
done
sleep 2
shot="$build/screenshot.png"
"$build/tavik-screenshot" "$shot"
echo "The bar runs on the virtual display $DISPLAY; a screenshot is in $shot"
echo "Press Ctrl+C to stop it."
wait "$bar"
