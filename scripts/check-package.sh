#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 (a debootstrap chroot)
# and uses it as a desktop would: the desktop checks, then xdg-open with
# Snipel as the default for MP4 and MKV, twice (the second file goes to the
# Snipel already running). Screenshots land in the chroot's /tmp.
# First lintian judges the package as Debian would (errors and warnings fail).
# Needs root, debootstrap, lintian and the package (cd build && cpack -G DEB).
#   sudo bash scripts/check-package.sh [chroot folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls "$root"/build/snipel_*_amd64.deb | tail -1)
chroot_dir=${1:-/var/tmp/snipel-deb12}
mirror=${SNIPEL_MIRROR:-http://deb.debian.org/debian}

lintian --fail-on error,warning --tag-display-limit 0 "$deb"

[ -d "$chroot_dir/usr" ] || debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror"
cp "$deb" "$chroot_dir/tmp/snipel.deb"
mount -t proc proc "$chroot_dir/proc"
mount --bind /dev "$chroot_dir/dev"
trap 'umount -l "$chroot_dir/proc" 2>/dev/null; umount -l "$chroot_dir/dev" 2>/dev/null || true' EXIT

chroot "$chroot_dir" bash -euo pipefail -c '
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --reinstall /tmp/snipel.deb xvfb openbox xdg-utils xdotool imagemagick \
  desktop-file-utils appstream >/dev/null
desktop-file-validate /usr/share/applications/de.nibnib.Snipel.desktop
appstreamcli validate --no-net /usr/share/metainfo/de.nibnib.Snipel.metainfo.xml

export HOME=/home/nutzer XDG_RUNTIME_DIR=/tmp/snipel-check-runtime
mkdir -p "$HOME/Videos" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=20 \
  -f lavfi -i sine=duration=20 -c:v libx264 -c:a aac -shortest "$HOME/Videos/Garten im Mai.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=25:duration=20 -c:v libx264 \
  "$HOME/Videos/Zweiter Film.mkv"
Xvfb :97 -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=:97
sleep 1; openbox >/dev/null 2>&1 & wm=$!
# The chroot shares the host'"'"'s processes: only the installed Snipel counts and ends.
trap '"'"'pkill -f "^/usr/bin/snipel" || true; kill $wm $xvfb 2>/dev/null || true'"'"' EXIT
xdg-mime default de.nibnib.Snipel.desktop video/mp4 video/x-matroska
# Without a desktop session xdg-open waits for the program it starts.
xdg-open "$HOME/Videos/Garten im Mai.mp4" & first=$!
for _ in $(seq 100); do xdotool search --onlyvisible --name "^Snipel" >/dev/null && break; sleep 0.2; done
sleep 3; import -window root /tmp/snipel-first.png
timeout 20 xdg-open "$HOME/Videos/Zweiter Film.mkv"   # handed over, returns at once
sleep 4; import -window root /tmp/snipel-second.png
[ "$(pgrep -c -f "^/usr/bin/snipel")" = 1 ] || { echo "not one Snipel" >&2; exit 1; }
grep -q "zuletztgesehen=$HOME/Videos/Zweiter Film.mkv" "$HOME/.config/Nibnib/Snipel.ini"
pkill -f "^/usr/bin/snipel" || true; wait $first 2>/dev/null || true
echo "package ok: installed, validated, opened by xdg-open, second file handed over"
'
