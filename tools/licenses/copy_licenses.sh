#!/bin/sh
# Copies the licence texts of the libraries and fonts the program ships with from the Debian
# packages installed on this machine into an assets folder:
#   tools/licenses/copy_licenses.sh <assets folder>
# Each library's Debian copyright file becomes licenses/<name>.txt; the common licences those
# files refer to are copied beside them into licenses/common/. Run it after the package list
# changes and commit the result.
set -eu

assets=${1:?usage: copy_licenses.sh <assets folder>}
out="$assets/licenses"
mkdir -p "$out/common"

# name  package whose copyright file covers it
while read -r name package; do
  [ -n "$name" ] || continue
  src="/usr/share/doc/$package/copyright"
  if [ ! -r "$src" ]; then
    echo "missing $src" >&2
    exit 1
  fi
  cp "$src" "$out/$name.txt"
  grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]' "$src" | sort -u | while read -r common; do
    # Some files write "GPL-2.0" for the file Debian names "GPL-2".
    [ -r "$common" ] || common=${common%.0}
    cp "$common" "$out/common/$(basename "$common").txt"
  done
done <<'LIST'
vlc libvlc5
ffmpeg libavcodec59
dav1d libdav1d6
sdl2 libsdl2-2.0-0
cairo libcairo2
pixman libpixman-1-0
pango libpango-1.0-0
harfbuzz libharfbuzz0b
icu libicu72
freetype libfreetype6
fontconfig libfontconfig1
libpng libpng16-16
libjpeg-turbo libjpeg62-turbo
zlib zlib1g
curl libcurl4
openssl libssl3
glib libglib2.0-0
dejavu-fonts fonts-dejavu-core
LIST
