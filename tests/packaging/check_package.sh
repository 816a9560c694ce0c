#!/usr/bin/env bash
# Builds the Debian package of a build folder with scripts/package.sh (quick mode)
# and checks it: the files it installs, its dependencies (fonts included), the
# desktop entry (desktop-file-validate) and the file types it claims, the AppStream
# metainfo (appstreamcli validate), and an installed run from the unpacked package
# that keeps the user's files in the user's places. (How the file types recognise
# files is tests/core/file_types_test.cpp.)
#   check_package.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
root="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$work"
mkdir -p "$work"

bash "$root/scripts/package.sh" --build "$build" --out "$work" --quick >"$work/package.log" 2>&1 || {
  cat "$work/package.log"; exit 1; }
deb="$work/zarn2nd_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$work"; exit 1; }

fail=0
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files.txt"
for f in /usr/bin/zarn2nd /usr/bin/zarn2nd-cli \
  /usr/share/zarn2nd/language_files/zarn2nd_config_eng.toml \
  /usr/share/zarn2nd/language_files/zarn2nd_config_fra.toml \
  /usr/share/zarn2nd/language_files/machine_translated/zarn2nd_config_deu.toml \
  /usr/share/zarn2nd/ZARN2nd_Native_Arsenal.json /usr/share/zarn2nd/ZARN2_Retro_logo_qorvi_250px.png \
  /usr/share/applications/zarn2nd.desktop \
  /usr/share/metainfo/io.github.zarn2nd.CharacterCreator.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/zarn2nd.svg \
  /usr/share/mime/packages/zarn2nd.xml \
  /usr/share/man/man1/zarn2nd.1.gz /usr/share/man/man1/zarn2nd-cli.1.gz; do
  grep -qx "$f" "$work/files.txt" || { echo "missing from the package: $f"; fail=1; }
done
for size in 16 22 24 32 48 64 128 256; do
  f=/usr/share/icons/hicolor/${size}x${size}/apps/zarn2nd.png
  grep -qx "$f" "$work/files.txt" || { echo "missing from the package: $f"; fail=1; }
done
for icon in zarn2nd-character zarn2nd-mecha zarn2nd-arsenal; do
  for f in /usr/share/icons/hicolor/scalable/mimetypes/$icon.svg /usr/share/icons/hicolor/48x48/mimetypes/$icon.png; do
    grep -qx "$f" "$work/files.txt" || { echo "missing from the package: $f"; fail=1; }
  done
done
# Nothing of a portable folder or the build tree.
if grep -E 'zarn2nd\.portable|/usr/zarn2nd$|CMakeFiles|\.cpp$' "$work/files.txt"; then
  echo "the package holds files it should not"; fail=1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libpangocairo; do
  echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends"; fail=1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "wrong version"; fail=1; }
# Fonts: Helvetica's metrics (Nimbus Sans) and the fallbacks of the window's fonts are
# needed; the scripts of the shipped languages (Arabic, Hebrew, CJK, emoji) recommended.
for font in fonts-urw-base35 fonts-dejavu-core; do
  echo "$depends" | grep -qE "(^|, )$font(,|$| )" || { echo "Depends lacks $font: $depends"; fail=1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for font in fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji; do
  echo "$recommends" | grep -qE "(^|, )$font(,|$| )" || { echo "Recommends lacks $font: $recommends"; fail=1; }
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/zarn2nd.desktop" || fail=1
grep -qx 'Exec=zarn2nd %F' "$work/root/usr/share/applications/zarn2nd.desktop" || { echo "Exec line"; fail=1; }
# The entry claims the program's own file types, never JSON as a whole; each type it
# claims is defined by the package's MIME file.
mime_line=$(grep '^MimeType=' "$work/root/usr/share/applications/zarn2nd.desktop" || true)
[ "$mime_line" = "MimeType=application/x-zarn2nd-character+json;application/x-zarn2nd-mecha+json;application/x-zarn2nd-arsenal+json;" ] \
  || { echo "desktop entry: $mime_line"; fail=1; }
for type in $(echo "${mime_line#MimeType=}" | tr ';' ' '); do
  grep -q "<mime-type type=\"$type\">" "$work/root/usr/share/mime/packages/zarn2nd.xml" || { echo "no MIME type $type"; fail=1; }
done
appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.github.zarn2nd.CharacterCreator.metainfo.xml" || fail=1
for size in 16 256; do
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); sys.exit(d[:8]!=b"\x89PNG\r\n\x1a\n" or struct.unpack(">II",d[16:24])!=(int(sys.argv[2]),)*2)' \
    "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/zarn2nd.png" "$size" || { echo "icon ${size}: wrong size"; fail=1; }
done

# An installed run: the shipped files from <prefix>/share/zarn2nd, the user's
# configuration under XDG_CONFIG_HOME, nothing written below the prefix.
home="$work/home"
mkdir -p "$home/cfg/zarn2nd/language_files"
cp "$root/tests/fixtures/model/zarn2nd_config_test.toml" "$home/cfg/zarn2nd/language_files/zarn2nd_config_eng.toml"
before=$(find "$work/root" | sort | md5sum)
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/cfg" XDG_DATA_HOME="$home/data" \
  "$work/root/usr/bin/zarn2nd-cli" totals "$root/tests/fixtures/model/summary_character.json" >"$work/totals.json" \
  || { echo "installed zarn2nd-cli could not use the user's language"; fail=1; }
cmp -s "$work/totals.json" "$root/tests/fixtures/cli/summary_character_totals.json" || {
  echo "installed run: totals differ"; fail=1; }
"$work/root/usr/bin/zarn2nd" --version | grep -qx "zarn2nd $version" || { echo "zarn2nd --version"; fail=1; }
"$work/root/usr/bin/zarn2nd-cli" check "$work/root/usr/share/zarn2nd/language_files/zarn2nd_config_eng.toml" \
  | grep -qx OK || { echo "the shipped English rules file does not check"; fail=1; }
[ "$(find "$work/root" | sort | md5sum)" = "$before" ] || { echo "the run wrote below the prefix"; fail=1; }

[ $fail = 0 ] && echo "package OK: $(wc -l <"$work/files.txt") entries, $(du -h "$deb" | cut -f1)"
exit $fail
