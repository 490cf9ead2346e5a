#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (unit, integration, gui).
# Extra arguments go to ctest, e.g. `tools/test.sh -L unit`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
cd "$root/build"
# Media fixtures are made once per build tree; a fresh clone makes them on first use.
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
