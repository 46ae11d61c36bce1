#!/usr/bin/env bash
# Makes docs/snipel.png, the README's picture: Snipel playing a video with the
# cut panel and three marked scenes, on a private X server (Xvfb + openbox),
# as a new user with a private HOME. Needs the build (build/snipel), ffmpeg,
# Xvfb, openbox, xdotool and ImageMagick's import.
#   bash scripts/screenshot.sh [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/snipel.png}
program=$root/build/snipel
[ -x "$program" ] || { echo "build/snipel missing: build first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
mkdir -p "$HOME/Videos" "$XDG_CONFIG_HOME/Nibnib" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

video="$HOME/Videos/Urlaub am Meer.mp4"
ffmpeg -v error -f lavfi -i testsrc2=size=1280x720:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:duration=60 -c:v libx264 -preset veryfast -g 50 \
  -c:a aac -shortest "$video"

# The window as a user left it: the cut panel shown, three scenes marked.
cat > "$XDG_CONFIG_HOME/Nibnib/Snipel.ini" <<INI
[settings]
SchnittsteuerungZeigen=1
boundsrect=40,40,1240,860
INI
python3 - "$XDG_CONFIG_HOME/Nibnib/cutlist.db" "$video" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS cutlist (titel TEXT NOT NULL, cutnr INTEGER NOT NULL, "
           "cutstart BIGINT DEFAULT 0, cutstop BIGINT DEFAULT 0, PRIMARY KEY (titel, cutnr))")
s = 10_000_000  # media time per second
for nr, (a, b) in enumerate([(6.2, 11.0), (24.5, 29.0), (41.0, 47.4)], start=1):
    db.execute("INSERT INTO cutlist VALUES (?, ?, ?, ?)", (sys.argv[2], nr, int(a * s), int(b * s)))
db.commit()
PY

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$program" "$video" >"$work/snipel.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "^Snipel" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no Snipel window" >&2; cat "$work/snipel.log" >&2; exit 1; }
# Let it play past scene 1, then pause there.
sleep 13
xdotool windowactivate --sync "$window" key --clearmodifiers space
sleep 1
import -window "$window" "$out"
echo "$out"
