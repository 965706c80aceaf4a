#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing, with apt-get.
#   scripts/deps.sh run    what building and running the bar needs
#   scripts/deps.sh test   that, and what the tests and benchmarks need
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6svg6 libxcb1-dev libfontconfig-dev libglib2.0-dev libpng-dev
  adwaita-icon-theme hicolor-icon-theme shared-mime-info
  fonts-liberation fonts-dejavu-core
  xdg-utils file
  xvfb openbox x11-utils xauth
)
test_packages=(
  xdotool desktop-file-utils python3 libbenchmark-dev time libglib2.0-dev
  dpkg-dev lintian appstream man-db libglib2.0-bin dbus-x11 dbus-daemon
  wmctrl x11-xserver-utils
  # A real file manager to drag files from (e2e_file_manager).
  pcmanfm
  # What a screen reader hears of the bar (e2e_accessibility): AT-SPI's
  # buses and its Python client.
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # Kills the real bar at a chosen rename of a save (e2e_killed_saves).
  strace
  # The whole-process benchmark's Alt+X timer (XTEST) and the file system
  # that does not answer (FUSE).
  libxcb-xtest0-dev libfuse3-dev fuse3
  clang libclang-rt-14-dev
  # Alt+X on the Wayland desktops as they are: Plasma's KWin with XWayland and
  # its portals, weston (a compositor that places windows itself, and a
  # native Wayland client), KWin's fake input, GNOME's shortcut schema.
  kwin-wayland xwayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5 weston x11-apps
  libwayland-dev plasma-wayland-protocols gnome-settings-daemon-common
  # What a screen reader hears, read through AT-SPI (e2e_accessibility).
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # The Windows build and its tests under wine (with Qt for MinGW, see the README).
  g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build wine wine64 qt6-base-dev-tools icoutils
  # The Windows installer (cpack -G NSIS), and wine32 for its 32-bit stub;
  # ccache keeps the Windows build's objects from one run to the next.
  nsis ccache
)
# Needs the i386 architecture; a machine that cannot have it runs the rest
# and the installer test says SKIPPED.
i386_packages=(wine32:i386)

wanted=("${run_packages[@]}")
if [ "${1:-run}" = test ]; then
  wanted+=("${test_packages[@]}")
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${wanted[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_i386=()
if [ "${1:-run}" = test ]; then
  for p in "${i386_packages[@]}"; do
    installed "$p" || missing_i386+=("$p")
  done
fi
[ ${#missing[@]} -eq 0 ] && [ ${#missing_i386[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
added_i386=0
if [ ${#missing_i386[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386 && added_i386=1
fi
if ! $sudo apt-get update -qq; then
  [ $added_i386 = 1 ] || exit 1
  # The package sources have no i386 packages: without them.
  $sudo dpkg --remove-architecture i386
  missing_i386=()
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_i386[@]} -gt 0 ]; then
  echo "Installing: ${missing_i386[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing_i386[@]}" ||
    echo "Could not install ${missing_i386[*]}: the Windows installer test will be skipped"
fi
