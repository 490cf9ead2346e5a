#!/usr/bin/env bash
# Sets up the machine, builds the project and starts the player from its application folder,
# with the given arguments (for example: --media FILE, --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
player="$root/build/TolvaneX.app/Contents/MacOS/TolvaneX"
if [ ! -x "$player" ]; then
  echo "The player was not built: $player" >&2
  exit 1
fi
exec "$player" "$@"
