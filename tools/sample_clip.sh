#!/usr/bin/env bash
# Makes the sample clip the player starts on when it is given no file: 30 s of a moving test
# picture with two sound tracks (Polish and English) and Polish subtitles, in Matroska.
# Usage: tools/sample_clip.sh FOLDER; prints the clip's path. A clip newer than this script
# is kept, so repeated starts cost nothing.
set -euo pipefail
folder=${1:?usage: sample_clip.sh FOLDER}
mkdir -p "$folder"
clip="$folder/sample.mkv"
if [ -s "$clip" ] && [ "$clip" -nt "${BASH_SOURCE[0]}" ]; then
  echo "$clip"
  exit 0
fi
work=$(mktemp -d "$folder/.sample.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/napisy.srt" <<'EOF'
1
00:00:01,000 --> 00:00:06,000
Witaj w Tolvane!

2
00:00:07,000 --> 00:00:12,000
Spacja wstrzymuje, strzałki przewijają.

3
00:00:13,000 --> 00:00:18,000
Prawy przycisk myszy otwiera menu.

4
00:00:19,000 --> 00:00:29,000
Zażółć gęślą jaźń.
EOF
ffmpeg -y -hide_banner -loglevel error \
  -f lavfi -i "testsrc2=s=640x360:r=25:d=30" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=30" \
  -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=30" \
  -i "$work/napisy.srt" \
  -map 0:v -map 1:a -map 2:a -map 3:s \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 64k -af volume=0.1 -c:s srt \
  -metadata:s:a:0 language=pol -metadata:s:a:0 title="Polski" \
  -metadata:s:a:1 language=eng -metadata:s:a:1 title="English" \
  -metadata:s:s:0 language=pol -disposition:s:0 default \
  "$work/sample.mkv"
# A rename, so a clip is either whole or absent, also when two runs race.
mv -f "$work/sample.mkv" "$clip"
echo "$clip"
