#!/usr/bin/env bash
# Sets up the machine, builds the project and runs the player with the given arguments.
# Until the full player exists, it runs the most complete program the build has and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
build="$root/build"
# Most complete first; each row: path inside the build tree, then what it is.
candidates=(
  "TolvaneX.app/Contents/MacOS/TolvaneX|the player"
  "tolvane-video-demo|the video demo: one window playing the given media file, or a generated sample (the player is not built yet)"
  "bench/tolvane_md5_bench|the MD5 benchmark (the player is not built yet)"
)
for row in "${candidates[@]}"; do
  path=${row%%|*}; what=${row#*|}
  if [ -x "$build/$path" ]; then
    echo "Running $what: $path" >&2
    exec "$build/$path" "$@"
  fi
done
echo "Nothing runnable was built." >&2
exit 1
