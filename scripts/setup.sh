#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are skipped. Runs as root, or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-translations-l10n libgl-dev libfontconfig-dev
  libtomlplusplus-dev nlohmann-json3-dev libboost-dev
  libpango1.0-dev libcairo2-dev libpoppler-private-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu fonts-liberation fonts-urw-base35 fonts-noto-color-emoji
  fonts-noto-core fonts-noto-cjk
  fonts-droid-fallback poppler-utils
  dpkg-dev desktop-file-utils appstream
  shared-mime-info libfile-mimeinfo-perl
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The locale tests run under locales with a decimal comma and Turkish case rules;
# generated once, skipped when present.
for loc in de_DE fr_FR tr_TR; do
  if ! locale -a 2>/dev/null | grep -qix "${loc}.utf-\?8"; then
    $SUDO sed -i "s/^# *\(${loc}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -qx "${loc}.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    locales_wanted=1
  fi
done
if [ -n "${locales_wanted:-}" ]; then
  echo "Generating the test locales"
  $SUDO locale-gen >/dev/null
fi
