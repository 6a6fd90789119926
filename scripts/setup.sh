#!/usr/bin/env bash
# Installs everything Shadebox needs to build, run, test and package on Debian 12,
# then configures ./build and builds the program there, and only the program (the
# tests build with `cmake --build build`, the benchmarks with `cmake --build build
# --target benchmarks`). Safe to run again: it only installs what is missing. SHADEBOX_WERROR=ON counts compiler warnings as errors;
# `setup.sh --packages` installs the packages and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 libgl-dev
  libsodium-dev libicu-dev libpng-dev libpugixml-dev libfontconfig-dev libxcb1-dev libgtest-dev googletest
  xvfb xauth xdotool x11-apps x11-utils openbox fonts-dejavu-core adwaita-icon-theme hicolor-icon-theme
  dbus xdg-utils desktop-file-utils appstream dpkg-dev file lintian clang-format
  # The file systems the tests make in image files and mount: the kernel's
  # where it has them, else the FUSE drivers.
  dosfstools e2fsprogs squashfs-tools exfatprogs fusefat exfat-fuse fuse3
  # The accessibility bus and a listener on it, for the tests that hear the
  # program as a screen reader does.
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  # Qt's Wayland plug-in, for desktops without X11, and a compositor to try
  # the program under Wayland by hand (weston --backend=headless-backend.so).
  qt6-wayland weston
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get -o APT::Sandbox::User=root update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o APT::Sandbox::User=root install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--packages" ] && exit 0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHADEBOX_WERROR="${SHADEBOX_WERROR:-OFF}" >/dev/null
cmake --build build -j "$(nproc)" --target shadebox
