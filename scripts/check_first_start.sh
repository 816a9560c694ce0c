#!/usr/bin/env bash
# Checks the first start of a packaged folder by hand-like steps under a virtual
# display: the installation dialog appears; "Cancel / Exit" ends with status 0 and
# writes nothing; "Install selected" leads to the main window; a second start goes
# straight to the main window. Needs xvfb, xdotool and imagemagick (for the shots).
# Usage: scripts/check_first_start.sh [BUILD_DIR] [SHOT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
SHOTS=${2:-$(mktemp -d)}
mkdir -p "$SHOTS"
PKG=$(mktemp -d)
PID=
DISPLAY_NO=:$((90 + RANDOM % 9))
cmake --install "$BUILD_DIR" --prefix "$PKG" >/dev/null
Xvfb "$DISPLAY_NO" -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB=$!
trap '[ -n "$PID" ] && kill $PID 2>/dev/null; kill $XVFB 2>/dev/null; rm -rf "$PKG"' EXIT
export DISPLAY=$DISPLAY_NO
sleep 1

wait_window() {  # name, seconds
  for _ in $(seq 1 $(( $2 * 4 ))); do
    if xdotool search --name "$1" >/dev/null 2>&1; then return 0; fi
    sleep 0.25
  done
  return 1
}

fail() { echo "FAIL: $*"; exit 1; }

# 1. First start, cancelled.
"$PKG/zarn2nd" & PID=$!
wait_window "Language Setup" 20 || fail "no installation dialog"
import -window root "$SHOTS/1_dialog.png"
ID=$(xdotool search --name "Language Setup" | head -1)
# Escape acts as "Cancel / Exit".
xdotool windowfocus --sync "$ID"
xdotool key Escape
STATUS=0; wait $PID || STATUS=$?
[ "$STATUS" = 0 ] || fail "cancelled installation ended with status $STATUS"
[ ! -e "$PKG/zarn2nd_prefs.json" ] || fail "a cancelled installation wrote preferences"
echo "cancel: status 0, nothing written"

# 2. First start, installed.
"$PKG/zarn2nd" & PID=$!
wait_window "Language Setup" 20 || fail "no installation dialog"
ID=$(xdotool search --name "Language Setup" | head -1)
# Return presses the default button, "Install selected".
xdotool windowfocus --sync "$ID"
xdotool key Return
wait_window "Character Creator" 20 || fail "no main window after installing"
sleep 1
import -window root "$SHOTS/2_main.png"
[ -f "$PKG/ZARN2nd Config/zarn2nd_config_eng.toml" ] || fail "nothing installed"
[ -d "$PKG/ZARN2nd Characters" ] && [ -d "$PKG/ZARN2nd Arsenal" ] && [ -d "$PKG/ZARN2nd Mecha" ] || fail "folders missing"
grep -q '"lang": "eng"' "$PKG/zarn2nd_prefs.json" || fail "default language not stored"
kill $PID; wait $PID 2>/dev/null || true
echo "install: main window shown, files and folders in place"

# 3. Second start: no dialog.
"$PKG/zarn2nd" & PID=$!
wait_window "Character Creator" 20 || fail "no main window on the second start"
if xdotool search --name "Language Setup" >/dev/null 2>&1; then fail "the dialog appeared again"; fi
import -window root "$SHOTS/3_second_start.png"
kill $PID; wait $PID 2>/dev/null || true
echo "second start: straight to the main window"
echo "OK (screenshots in $SHOTS)"
