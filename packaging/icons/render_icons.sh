#!/usr/bin/env bash
# Renders the hicolor PNG icons from the SVGs beside this script (needs rsvg-convert,
# Debian package librsvg2-bin): the program's icon zarn2nd.svg and the icons of its
# three file types. Run by hand after changing an SVG; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" zarn2nd.svg -o "zarn2nd_${size}.png"
done
for icon in zarn2nd-character zarn2nd-mecha zarn2nd-arsenal; do
  for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icon.svg" -o "${icon}_${size}.png"
  done
done
