#!/usr/bin/env bash
# Runs one Qt Test program of the Windows build under wine; the Windows
# build's ctest calls it for every test (see tests/CMakeLists.txt).
#
#   wine-qtest.sh QT-BIN-FOLDER RUNTIME-FOLDERS PROGRAM.exe [ARGS...]
#
# RUNTIME-FOLDERS is a ';' list of Linux folders holding the compiler's
# DLLs. WINEPREFIX and the rest of wine's environment come from the caller
# (tests/win/qt/run.sh unit).
#
# Wine hands no QT_* variable of the Linux environment to a Windows
# program; it hands WINEQT_* on as QT_*. Qt Test's output comes through wine
# only when written to a file, so it goes to one and is printed from there.
set -u -o pipefail
qt_bin="$1" runtime="$2" program="$3"
shift 3

winpath() { printf 'Z:%s' "${1//\//\\}"; }

dlls="$(winpath "$qt_bin")"
IFS=';' read -r -a folders <<<"$runtime"
for f in "${folders[@]}"; do
    [ -n "$f" ] && dlls="$dlls;$(winpath "$f")"
done
export WINEPATH="$dlls"
export WINEQT_PLUGIN_PATH="$(winpath "$(cd "$qt_bin/../plugins" && pwd)")"
while IFS='=' read -r name _; do
    case "$name" in
        QT_*) export "WINE$name=${!name}" ;;
    esac
done < <(env)
# The offscreen platform draws text with the fonts of one folder.
if [ -z "${WINEQT_QPA_FONTDIR:-}" ]; then
    for fonts in /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/liberation; do
        if [ -d "$fonts" ]; then
            export WINEQT_QPA_FONTDIR="$(winpath "$fonts")"
            break
        fi
    done
fi

out="$(mktemp "${TMPDIR:-/tmp}/tavik-qtest.XXXXXX")"
trap 'rm -f "$out"' EXIT
wine "$program" "$@" -o "$(winpath "$out"),txt" </dev/null
rc=$?
cat "$out"
exit $rc
