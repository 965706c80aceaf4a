#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing, with apt-get.
#   scripts/deps.sh run    what building and running the bar needs
#   scripts/deps.sh test   that, and what the tests and benchmarks need
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6svg6 libxcb1-dev libfontconfig-dev libglib2.0-dev
  adwaita-icon-theme hicolor-icon-theme shared-mime-info
  fonts-liberation fonts-dejavu-core
  xdg-utils file
  xvfb openbox x11-utils xauth
)
test_packages=(
  xdotool desktop-file-utils python3 libbenchmark-dev time libglib2.0-dev
  dpkg-dev lintian appstream man-db libglib2.0-bin dbus-x11 dbus-daemon
  wmctrl x11-xserver-utils
  clang libclang-rt-14-dev
  # Alt+X on the Wayland desktops as they are: Plasma's KWin with XWayland and
  # its portals, weston (a compositor that places windows itself, and a
  # native Wayland client), KWin's fake input, GNOME's shortcut schema.
  kwin-wayland xwayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5 weston x11-apps
  libwayland-dev plasma-wayland-protocols gnome-settings-daemon-common
  # The Windows build and its tests under wine (with Qt for MinGW, see the README).
  g++-mingw-w64-x86-64-posix mingw-w64-tools ninja-build wine wine64 qt6-base-dev-tools
)

wanted=("${run_packages[@]}")
if [ "${1:-run}" = test ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
