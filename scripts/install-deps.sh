#!/usr/bin/env bash
# Installs what Snipel needs to build, run and test on Debian 12. Installs
# only what is missing, so a second run changes nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n
  # the icon's sizes made at build time; the package (cpack -G DEB) and the desktop checks
  qt6-svg-dev dpkg-dev desktop-file-utils appstream shared-mime-info
  libmpv-dev libavformat-dev libgl1-mesa-dri fonts-dejavu-core xdg-utils
  # the text overlay: fonts found by name, a family with the metrics of Arial and Times
  libfontconfig-dev fonts-liberation2
  ffmpeg
  # "Werbung suchen" asks comskip where it is installed (the package recommends it)
  comskip
  # tests: GoogleTest, a headless X server with a window manager, the German locale
  libgtest-dev xvfb xauth openbox locales
  # benchmarks: clicks from outside, the accessibility walk, mpv to compare with
  libxtst-dev python3-pyatspi dbus-x11 at-spi2-core mpv
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The German locale: the program's users have it, and the tests check that
# numbers and the media library behave under its decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi
