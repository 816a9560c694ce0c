#!/usr/bin/env bash
# Builds the Debian package zarn2nd_<version>_amd64.deb with CPack.
#   scripts/package.sh                      a Release build in build-rel/ (the benchmarks' build
#                                           folder), the package in dist/
#   scripts/package.sh --build DIR          the package of an existing build folder
#   scripts/package.sh --out DIR            where the package goes (default dist/)
#   scripts/package.sh --quick              gzip instead of xz (the test command uses this)
# The package installs /usr/bin/zarn2nd and zarn2nd-cli, the shipped files under
# /usr/share/zarn2nd, the desktop entry, icons, AppStream metainfo and man pages; its
# library dependencies come from dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."

build="" out=dist quick=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: scripts/package.sh [--build DIR] [--out DIR] [--quick]" >&2; exit 2 ;;
  esac
done

for tool in dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

if [ -z "$build" ]; then
  build=build-rel
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF -DZARN_PCH=ON >/dev/null
  fi
fi
cmake --build "$build" --target zarn2nd zarn2nd-cli

mkdir -p "$out"
out=$(cd "$out" && pwd)
args=(-G DEB --config "$build/CPackConfig.cmake" -B "$out")
if [ "$quick" = 1 ]; then
  args+=(-D CPACK_DEBIAN_COMPRESSION_TYPE=gzip)
fi
cpack "${args[@]}"
rm -rf "$out/_CPack_Packages"
ls "$out"/zarn2nd_*_amd64.deb
