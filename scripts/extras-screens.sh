#!/usr/bin/env bash
# Drives the review dialog, the extras panel and the achievements window in a real window under
# Xvfb, with a stand-in xdg-open first on PATH that records what the game asked to open.
# Usage: scripts/extras-screens.sh [build dir] [output dir]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/debug}"
OUT="${2:-$BUILD/extras-screens}"
GAME="$BUILD/game/voidcarver"
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The shipped assets with a review page configured, since the shipped table has none.
mkdir -p "$WORK/assets"
for entry in "$ROOT"/assets/*; do
  [ "$(basename "$entry")" = links.json ] || ln -s "$entry" "$WORK/assets/"
done
python3 - "$ROOT/assets/links.json" "$WORK/assets/links.json" <<'PY'
import json, sys
table = json.load(open(sys.argv[1]))
table["reviewUrl"] = "https://voidcarver.example/review"
json.dump(table, open(sys.argv[2], "w"), indent=2)
PY

mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >> "$WORK/opened.txt"
SH
chmod +x "$WORK/bin/xdg-open"

press() {  # frame x y (pixels from the bottom-left of a 1280 x 720 window)
  printf '{"frame": %d, "type": "move", "x": %d, "y": %d}, {"frame": %d, "type": "down", "button": 0}, {"frame": %d, "type": "up", "button": 0}' \
    "$1" "$2" "$3" "$(($1 + 1))" "$(($1 + 2))"
}

run() {  # name size start events...
  local name="$1" size="$2" start="$3"
  shift 3
  local events
  events="$(IFS=,; echo "$*")"
  printf '{"events": [%s]}\n' "$events" > "$WORK/$name.json"
  rm -f "$WORK/opened.txt"
  PATH="$WORK/bin:$PATH" VOIDCARVER_ASSETS="$WORK/assets" VOIDCARVER_PREFS="$WORK/$name.db" \
    SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 ${size}x24" \
    "$GAME" --start "$start" --script "$WORK/$name.json" --frames 120 --dt 0.0166 \
    --width "${size%x*}" --height "${size#*x}" --screenshot "$OUT/$name.png" > "$WORK/$name.log" 2>&1
  local review
  review="$(python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(dict(c.execute('select key, value from preferences')).get('ReviewLeft', 0))" "$WORK/$name.db")"
  sleep 1  # the helper runs on its own
  echo "$name: ReviewLeft=$review opened=[$( { tr "\n" " " < "$WORK/opened.txt"; } 2>/dev/null || true)]"
}

RESET="$(press 30 192 663)"
AGAIN="$(press 60 192 663)"
run review-dialog 1280x720 game "$RESET" "$AGAIN"
run review-later 1280x720 game "$RESET" "$AGAIN" "$(press 90 640 258)"
run review-no-thanks 1280x720 game "$RESET" "$AGAIN" "$(press 90 470 258)"
run review-leave 1280x720 game "$RESET" "$AGAIN" "$(press 90 810 258)"
run extras-privacy 1280x720 menu "$(press 40 640 298)" "$(press 60 509 340)"
run achievements-desktop 1280x720 menu "$(press 40 640 298)" "$(press 60 640 404)"
run achievements-phone 720x1280 menu "$(press 40 360 578)" "$(press 60 360 684)"
run extras-phone 720x1280 menu "$(press 40 360 578)"
echo "screenshots in $OUT"
