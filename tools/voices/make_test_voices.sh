#!/bin/sh
# Records the test voices the voice-over tab plays ("Listen to the narrator"): one short
# sentence per shipped UI language, spoken by espeak-ng and encoded as MP3 by ffmpeg, written
# as Lang/<UI language name>.mp3 into an assets folder:
#   tools/voices/make_test_voices.sh <assets folder>
# Run it after adding a translation file, and commit the result.
set -eu

assets=${1:?usage: make_test_voices.sh <assets folder>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# UI language name | espeak-ng voice | sentence
while IFS='|' read -r name voice sentence; do
  [ -n "$name" ] || continue
  espeak-ng -v "$voice" -s 150 -w "$work/$name.wav" "$sentence"
  ffmpeg -nostdin -loglevel error -y -i "$work/$name.wav" -ac 1 -ar 22050 -codec:a libmp3lame -b:a 48k \
    -map_metadata -1 -fflags +bitexact "$assets/Lang/$name.mp3"
done <<'LIST'
Polski|pl|Dzień dobry. Tak brzmi lektor Rozozi ZI, który czyta napisy filmu.
english|en|Hello. This is how the Rozozi ZI narrator sounds when it reads a movie's subtitles.
LIST
