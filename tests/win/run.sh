#!/usr/bin/env bash
# Builds the Windows back end of the platform layer and its tests with
# MinGW-w64 and runs them under wine, headless, in a wine prefix of their
# own (made afresh in a temporary folder and removed afterwards).
#
#   bash tests/win/run.sh
#
# Environment:
#   TAVIK_SKIP_WINDOWS=1   skip the whole job (exit 77, "skipped" to ctest)
#   TAVIK_WIN_KEEP=1       keep the temporary folder (build, prefix, logs)
#
# Missing tools are installed with apt-get (through sudo when not root).
# The tests that need a window run under an Xvfb of their own; the others
# run without a display. The last line is "N passed, M failed" (plus
# ", K skipped"); the exit status is non-zero on any failure.
set -u -o pipefail

if [ "${TAVIK_SKIP_WINDOWS:-0}" = "1" ]; then
    echo "SKIPPED: windows_backend: TAVIK_SKIP_WINDOWS=1"
    echo "0 passed, 0 failed, 1 skipped"
    exit 77
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
started=$(date +%s)

note() { printf '== %s\n' "$*"; }
die() {
    printf 'windows back end: %s\n' "$*" >&2
    echo "0 passed, 1 failed"
    exit 1
}

# --- Tools ---------------------------------------------------------------
packages=(g++-mingw-w64-x86-64 mingw-w64-tools wine wine64 xvfb xauth)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    note "installing ${missing[*]}"
    command -v apt-get >/dev/null || die "apt-get not found; install ${missing[*]} by hand"
    sudo=()
    if [ "$(id -u)" != 0 ]; then
        command -v sudo >/dev/null || die "not root and no sudo; install ${missing[*]} by hand"
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq || die "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        >/dev/null || die "apt-get install ${missing[*]} failed"
fi
cxx=x86_64-w64-mingw32-g++-posix  # the posix thread model: std::mutex, std::thread
command -v "$cxx" >/dev/null || die "$cxx not found"
command -v wine >/dev/null || die "wine not found"

# --- Work folder and clean-up --------------------------------------------
work="$(mktemp -d "${TMPDIR:-/tmp}/tavik-win.XXXXXX")" || die "cannot make a temporary folder"
xvfb_pid=""
cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX}" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if [ "${TAVIK_WIN_KEEP:-0}" = "1" ]; then
        echo "kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- Build -----------------------------------------------------------------
note "building with $cxx"
build="$work/build"
mkdir -p "$build"
flags=(-std=c++20 -O1 -Wall -Wextra -municode
       -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601
       -I"$root/src" -I"$here")
sources=("$root"/src/platform/win/*.cpp "$here"/*.cpp)
pids=()
objects=()
for src in "${sources[@]}"; do
    obj="$build/$(basename "$(dirname "$src")")_$(basename "${src%.cpp}").o"
    objects+=("$obj")
    "$cxx" "${flags[@]}" -c "$src" -o "$obj" 2>"$obj.log" &
    pids+=($!)
done
build_failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        build_failed=1
        echo "compile failed: ${sources[$i]}"
    fi
    [ -s "${objects[$i]}.log" ] && cat "${objects[$i]}.log"
done
[ $build_failed = 0 ] || die "build failed"
exe="$build/tavik_win_tests.exe"
# Static: the exe then needs no MinGW runtime DLLs under wine.
"$cxx" -municode -static -s "${objects[@]}" -o "$exe" \
    -lole32 -luuid -lshell32 -lgdi32 -luser32 -ladvapi32 || die "link failed"

# --- Wine prefix -------------------------------------------------------------
note "making a wine prefix"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono/Gecko install prompts, no menu entries in the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$work/home"  # the prefix's user folders link into it, not into the real home
export LANG=C.UTF-8
unset LC_ALL
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY
wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; die "wineboot failed"; }
# Without a window manager every DestroyWindow would wait 2 s for the
# window to be withdrawn; unmanaged windows do not.
cat >"$work/settings.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
EOF
wine reg import "Z:${work//\//\\}\\settings.reg" </dev/null >/dev/null 2>&1 || die "reg import failed"
wineserver -w

passed=0 failed=0 skipped=0

# Runs one group of cases in one wine process and adds up its RESULT line.
run_group() {
    local group="$1"
    local log="$work/$group.log"
    note "group $group${DISPLAY:+ (DISPLAY=$DISPLAY)}"
    # Wine's own errors (a process that did not start, say) go to the
    # group's stderr, which a failure shows.
    TAVIK_THROWAWAY_PROFILE=1 WINEDEBUG=fixme-all timeout 120 wine "$exe" --group "$group" \
        </dev/null 2>"$work/$group.stderr" | tee "$log"
    local rc=${PIPESTATUS[0]}
    local result
    result="$(grep -a '^RESULT ' "$log" | tail -1)"
    if [ -z "$result" ]; then
        echo "FAIL group $group: ended with status $rc and no result"
        tail -20 "$work/$group.stderr"
        failed=$((failed + 1))
        return
    fi
    local p f s
    p="$(sed -n 's/.*passed=\([0-9]*\).*/\1/p' <<<"$result")"
    f="$(sed -n 's/.*failed=\([0-9]*\).*/\1/p' <<<"$result")"
    s="$(sed -n 's/.*skipped=\([0-9]*\).*/\1/p' <<<"$result")"
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
    if [ "$f" = 0 ] && [ "$rc" != 0 ]; then
        echo "FAIL group $group: status $rc"
        failed=$((failed + 1))
    fi
    if [ "$f" != 0 ] || [ "$rc" != 0 ]; then
        tail -20 "$work/$group.stderr"
    fi
}

# --- The cases without a window ---------------------------------------------
run_group nowindow
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1

# --- The cases with a window, on an X server of our own ------------------------
note "starting Xvfb"
export XAUTHORITY="$work/Xauthority"
cookie="$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
# The server takes every cookie of the file, whatever display it names;
# the client's entry is added once the display number is known.
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
number="$(head -1 "$work/display" 2>/dev/null)"
if [ -z "$number" ]; then
    cat "$work/xvfb.log"
    echo "FAIL group window: Xvfb did not start"
    failed=$((failed + 1))
else
    xauth -q -f "$XAUTHORITY" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
    export DISPLAY=":$number"
    run_group window
fi

elapsed=$(( $(date +%s) - started ))
note "done in ${elapsed} s"
summary="$passed passed, $failed failed"
[ "$skipped" -gt 0 ] && summary="$summary, $skipped skipped"
echo "$summary"
[ "$failed" = 0 ]
