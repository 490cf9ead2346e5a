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
# CI also builds the unit tests once more with AddressSanitizer and UndefinedBehaviorSanitizer
# (a build folder of their own; ccache keeps later runs short) and runs them there.
if [ -n "${CI:-}" ] || [ -n "${TL_SANITIZE:-}" ]; then
  asan="$root/build-asan"
  if [ ! -f "$asan/build.ninja" ]; then
    cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTL_SANITIZE=ON >/dev/null
  fi
  cmake --build "$asan" -j "$(nproc)" --target unit_tests
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest -L unit --output-on-failure -j "$(nproc)" --timeout 600)
fi
cd "$root/build"
# Media fixtures are made once per build tree; a fresh clone makes them on first use.
# The tests labelled quiet still need time to spare (each says why): they run after the rest,
# one at a time. A failure in either run fails the command.
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE quiet "$@" || status=1
ctest --output-on-failure -j 1 --timeout 600 -L quiet "$@" || status=1
exit $status
