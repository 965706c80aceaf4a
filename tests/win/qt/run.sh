#!/usr/bin/env bash
# The whole program for Windows: built on Linux with Qt for MinGW and
# tested under wine. The ctest tests windows_build, windows_unit,
# windows_e2e and windows_installer of the Linux build call it
# (tests/win.cmake). All four use the one build in BUILD/windows.
#
#   run.sh build|unit|e2e|installer LINUX-BUILD-FOLDER SOURCE-FOLDER
#
#   build  unpacks the Qt archive into BUILD/winqt (again only when the
#          archive changes), configures BUILD/windows with it, builds the
#          program and installs the bundle into BUILD/windows/bundle
#   unit   builds the rest of BUILD/windows, the unit and widget tests, and
#          runs them (its own ctest) under wine, in a wine prefix made
#          afresh for the run; the steps below need only the bundle, so
#          on a machine of few cores they run while the tests are built
#   e2e    runs the bundle end to end under wine on a private Xvfb, in a
#          fresh prefix with nothing else installed (e2e_wine.py)
#   installer  makes the installer (cpack -G NSIS) and installs, starts,
#          updates and uninstalls it under wine on a private Xvfb, in a
#          fresh prefix (installer_wine.py); its stub is a 32-bit program,
#          so this needs wine32 besides wine64
#
# The archive is $TAVIK_QT_MINGW (the qt6-mingw-*.tar.xz itself, or the
# folder that holds it), else SOURCE/../shared/winqt/qt6-mingw-6.4.2.tar.xz;
# ../shared/winqt/build-qt-mingw.sh makes it. Without it, without MinGW, the
# host tools of Qt or wine, or with TAVIK_SKIP_WINDOWS=1, the step prints
# "SKIPPED: windows_<step>: <why>" and ends with 77, which ctest counts as
# skipped. TAVIK_WIN_KEEP=1 keeps the temporary folder of a test step.
set -u -o pipefail

step="${1:-}" build="${2:-}" source="${3:-}"
case "$step" in build | unit | e2e | installer) ;; *)
    echo "usage: $0 build|unit|e2e|installer LINUX-BUILD-FOLDER SOURCE-FOLDER" >&2
    exit 2
    ;;
esac
[ -d "$build" ] && [ -d "$source" ] || { echo "$0: no such folder: $build or $source" >&2; exit 2; }
build="$(cd "$build" && pwd)" source="$(cd "$source" && pwd)"
name="windows_$step"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
winbuild="$build/windows"
bundle="$winbuild/bundle"
stamp="$winbuild/.built"
started=$(date +%s)

skip() {
    echo "SKIPPED: $name: $*"
    exit 77
}
die() {
    echo "FAILED: $name: $*" >&2
    exit 1
}
note() { printf '== %s: %s\n' "$name" "$*"; }

[ "${TAVIK_SKIP_WINDOWS:-0}" = 1 ] && skip "TAVIK_SKIP_WINDOWS=1"

archive="${TAVIK_QT_MINGW:-$source/../shared/winqt}"
if [ -d "$archive" ]; then
    archive="$(ls "$archive"/qt6-mingw-*.tar.xz 2>/dev/null | sort | tail -1)"
fi
[ -n "$archive" ] && [ -f "$archive" ] ||
    skip "no Qt for MinGW archive (set TAVIK_QT_MINGW, or make ../shared/winqt/qt6-mingw-6.4.2.tar.xz with ../shared/winqt/build-qt-mingw.sh)"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "no x86_64-w64-mingw32-g++-posix (g++-mingw-w64-x86-64-posix)"
command -v wine >/dev/null || skip "no wine"
[ -x /usr/lib/qt6/libexec/moc ] || skip "no host tools of Qt (qt6-base-dev-tools)"
command -v ninja >/dev/null || skip "no ninja (ninja-build)"

# The objects ccache keeps for this build, in a folder of their own (so
# that no other project's use of the cache pushes them out); paths below
# the source folder are taken as relative, so that another checkout of the
# same source finds them too.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tavik-ledge-windows/ccache}"
export CCACHE_BASEDIR="$source"

# --- build -------------------------------------------------------------------
if [ "$step" = build ]; then
    rm -f "$stamp"
    cache="$build/winqt"
    qt="$cache/qt6-mingw"
    id="$(stat -c '%s %Y' "$archive") $(basename "$archive")"
    if [ "$(cat "$cache/.unpacked" 2>/dev/null)" != "$id" ]; then
        note "unpacking $(basename "$archive")"
        rm -rf "$cache"
        mkdir -p "$cache"
        tar -C "$cache" -xJf "$archive" || die "cannot unpack $archive"
        [ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || die "$archive holds no qt6-mingw/lib/cmake/Qt6/qt.toolchain.cmake"
        echo "$id" >"$cache/.unpacked"
    fi
    # ccache keeps the objects from one run to the next: the build is most
    # of this part's time.
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    note "configuring $winbuild"
    cmake -S "$source" -B "$winbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_HOST_PATH=/usr \
        -DTAVIK_BUILD_TESTS=ON -DTAVIK_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$bundle" \
        >"$winbuild.configure.log" 2>&1 || { cat "$winbuild.configure.log"; die "configure failed"; }
    note "building the program with ${TAVIK_WIN_JOBS:-4} jobs"
    cmake --build "$winbuild" -j "${TAVIK_WIN_JOBS:-4}" --target tavik-ledge tavik-wintool || die "build failed"
    # Laid out afresh, so that a DLL the install rules forgot is missed.
    rm -rf "$bundle"
    cmake --install "$winbuild" >/dev/null || die "install failed"
    touch "$stamp"
    note "done in $(($(date +%s) - started)) s"
    exit 0
fi

[ -f "$stamp" ] || die "the Windows build is not there or failed (windows_build)"
if [ "$step" = installer ]; then
    command -v makensis >/dev/null || skip "no makensis (nsis)"
    # Debian's wine64 alone cannot start a 32-bit program.
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" ||
        skip "no wine32 for the installer's 32-bit stub (dpkg --add-architecture i386; apt-get install wine32:i386)"
fi

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# --- a fresh wine prefix -------------------------------------------------------
work="$(mktemp -d "${TMPDIR:-/tmp}/tavik-$name.XXXXXX")" || die "cannot make a temporary folder"
cleanup() {
    if [ -d "$work/prefix" ]; then
        WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1
        WINEPREFIX="$work/prefix" wineserver -w >/dev/null 2>&1
    fi
    if [ "${TAVIK_WIN_KEEP:-0}" = 1 ]; then
        echo "kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono/Gecko install prompts, no menu entries in the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$work/home"  # the prefix's user folders link into it
export LANG=C.UTF-8
unset LC_ALL WAYLAND_DISPLAY DISPLAY
mkdir -p "$HOME"
note "making a wine prefix"
wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; die "wineboot failed"; }
wineserver -w

if [ "$step" = unit ]; then
    note "building the tests with ${TAVIK_WIN_JOBS:-4} jobs"
    cmake --build "$winbuild" -j "${TAVIK_WIN_JOBS:-4}" || die "the build of the tests failed"
    note "running the tests of $winbuild"
    # Several wine processes of one prefix at a time are fine. Once in a
    # while, on a loaded machine, the first programs of a new prefix print
    # every PASS line and then do not end; a test that times out runs once
    # more (one that hangs in itself hangs twice and fails).
    tests=(ctest --test-dir "$winbuild" --output-on-failure --no-tests=error -j "${TAVIK_WIN_JOBS:-4}" --timeout 120
           --repeat after-timeout:2)
    # Places the system refuses to write, for the tests' Windows rows
    # (tests/refusingfolders.h): Windows writes into a folder marked
    # read-only and has no file size limit, but a read-only mount and a full
    # disk are refused under wine as on Windows. Mounted in a mount
    # namespace of this run's own, so they go when it ends.
    mounts='mkdir -p "$1/readonly" "$1/smalldisk" &&
        mount --bind "$1/readonly" "$1/readonly" && mount -o remount,ro,bind "$1/readonly" &&
        mount -t tmpfs -o size=1m,mode=0777 tavik-small-disk "$1/smalldisk"'
    if [ "$(id -u)" = 0 ] && unshare -m --propagation private bash -c "$mounts" _ "$work/probe" 2>/dev/null; then
        export TAVIK_TEST_READONLY_DIR="$(winpath "$work/refusing/readonly")"
        export TAVIK_TEST_FULL_DISK_DIR="$(winpath "$work/refusing/smalldisk")"
        unshare -m --propagation private bash -c "$mounts"' && exec "${@:2}"' _ "$work/refusing" "${tests[@]}"
    else
        note "no private mounts here (they need root): the rows that need a read-only folder or a full disk skip"
        "${tests[@]}"
    fi
    rc=$?
    note "done in $(($(date +%s) - started)) s"
    exit $rc
fi

# --- e2e, installer ----------------------------------------------------------------
command -v python3 >/dev/null || skip "no python3"
command -v Xvfb >/dev/null || skip "no Xvfb"
command -v xdotool >/dev/null || skip "no xdotool"
if [ "$step" = e2e ]; then
    python3 "$here/e2e_wine.py" --bundle "$bundle" --tools "$winbuild" --work "$work"
    rc=$?
else
    # From the bundle the other steps test, not from a build of its own
    # (windows_unit may be building in the same folder meanwhile).
    note "making the installer"
    cpack --config "$winbuild/CPackConfig.cmake" -G NSIS -B "$work/package" -D CPACK_INSTALL_CMAKE_PROJECTS= \
        -D "CPACK_INSTALLED_DIRECTORIES=$bundle;." >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; die "cpack -G NSIS failed"; }
    installer="$(ls "$work"/package/tavik-ledge-*-windows-x64.exe 2>/dev/null | head -1)"
    [ -f "$installer" ] || die "cpack made no installer"
    note "installer $(basename "$installer"): $(($(stat -c %s "$installer") / 1024)) KB"
    python3 "$here/installer_wine.py" --installer "$installer" --tools "$winbuild" --work "$work"
    rc=$?
fi
note "done in $(($(date +%s) - started)) s"
exit $rc
