#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: lintian finds
# no error, the dependencies come from the libraries the program links, and
# the package holds the program, its menu entry, icons, metadata and manual.
#   check_deb.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)

fields=$(dpkg-deb -f "$deb" Package Depends Installed-Size)
echo "$fields"
grep -q '^Package: tavik-ledge$' <<<"$fields"
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins xdg-utils; do
  grep -q "$dep" <<<"$(dpkg-deb -f "$deb" Depends)" || { echo "Depends lacks $dep"; exit 1; }
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/tavik-ledge \
         ./usr/share/applications/org.tavikledge.TavikLedge.desktop \
         ./usr/share/metainfo/org.tavikledge.TavikLedge.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.tavikledge.TavikLedge.svg \
         ./usr/share/icons/hicolor/48x48/apps/org.tavikledge.TavikLedge.png \
         ./usr/share/man/man1/tavik-ledge.1.gz \
         ./usr/share/man/ru/man1/tavik-ledge.1.gz \
         ./usr/share/doc/tavik-ledge/copyright \
         ./usr/share/tavik-ledge/installed; do
  grep -qxF "$f" <<<"$contents" || { echo "the package lacks $f"; exit 1; }
done
# Nothing of the tests or the build tree is packaged.
if grep -E 'dragsource|keygrab|screenshot|_test$' <<<"$contents"; then
  echo "the package holds test programs"; exit 1
fi

if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown.
  status=0
  lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || status=$?
  grep -v 'running with root privileges' "$out/lintian.log" || true
  [ "$status" -eq 0 ] || { echo "lintian reports errors"; exit 1; }
else
  echo "lintian is not installed: its check is skipped"
fi
echo "package ok: $(basename "$deb")"
