#!/usr/bin/env bash
# Renders the hicolor PNG icons from zarn2nd.svg (needs rsvg-convert, Debian package
# librsvg2-bin). Run by hand after changing the SVG; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" zarn2nd.svg -o "zarn2nd_${size}.png"
done
