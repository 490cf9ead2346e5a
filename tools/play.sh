#!/usr/bin/env bash
# Sets up the machine, builds the project and starts the player from its application folder.
# Usage: tools/play.sh [options] [FILE]. A given file is opened (handed on with --media);
# without one the player starts on a generated sample clip with subtitles (build/sample/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
# Only what the player needs: the test command builds the rest.
"$root/tools/build.sh" TolvaneX
launcher="$root/build/tolvane"
if [ ! -x "$root/build/TolvaneX.app/Contents/MacOS/TolvaneX" ] || [ ! -x "$launcher" ]; then
  echo "The player was not built: $root/build/TolvaneX.app" >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  set -- "$("$root/tools/sample_clip.sh" "$root/build/sample")"
fi
exec "$launcher" "$@"
