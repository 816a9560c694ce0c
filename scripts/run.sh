#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${ZARN_BUILD_DIR:-build}
if [ ! -x "$BUILD_DIR/zarn2nd" ]; then
  echo "The desktop program is not built yet; here is the command-line companion:"
  exec "$BUILD_DIR/zarn2nd-cli" --help
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY is not set): the character creator is a desktop program and needs a graphical session." >&2
  echo "To try it without one, run it under a virtual display:  xvfb-run -a $BUILD_DIR/zarn2nd" >&2
  exit 1
fi
exec "$BUILD_DIR/zarn2nd" "$@"
