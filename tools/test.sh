#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (unit, integration, gui).
# Extra arguments go to ctest, e.g. `tools/test.sh -L unit`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
# CI also runs every fuzzer for a bounded time (about a minute each); a crash fails the run.
if [ -n "${CI:-}" ] || [ -n "${TL_FUZZ:-}" ]; then
  cmake --build "$root/build" --target fuzz
fi
cd "$root/build"
# Media fixtures are made once per build tree; a fresh clone makes them on first use.
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
