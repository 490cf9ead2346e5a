#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (unit, integration, gui).
# Extra arguments go to ctest, e.g. `tools/test.sh -L unit`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
# CI also runs every fuzzer for a bounded time; a crash fails the run. They run side by side,
# a minute each on eight cores or more and in proportion on fewer (never under 15 s), so a
# small machine spends about as long on them as a large one.
if [ -n "${CI:-}" ] || [ -n "${TL_FUZZ:-}" ]; then
  fuzz_seconds=$((60 * $(nproc) / 8))
  fuzz_seconds=$((fuzz_seconds > 60 ? 60 : fuzz_seconds < 15 ? 15 : fuzz_seconds))
  SECONDS=0
  cmake -DTL_FUZZ_SECONDS="$fuzz_seconds" "$root/build" >/dev/null
  cmake --build "$root/build" --target fuzz
  echo "tools/test.sh: the fuzzers took ${SECONDS} s"
fi
# CI also builds the unit tests once more with AddressSanitizer and UndefinedBehaviorSanitizer
# (a build folder of their own; ccache keeps later runs short) and runs them there.
if [ -n "${CI:-}" ] || [ -n "${TL_SANITIZE:-}" ]; then
  asan="$root/build-asan"
  if [ ! -f "$asan/build.ninja" ]; then
    cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTL_SANITIZE=ON >/dev/null
  fi
  SECONDS=0
  cmake --build "$asan" -j "$(nproc)" --target unit_tests
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest -L unit --output-on-failure -j "$(nproc)" --timeout 600)
  echo "tools/test.sh: the sanitizer build and its unit tests took ${SECONDS} s"
fi
cd "$root/build"
# Media fixtures are made once per build tree; a fresh clone makes them on first use.
# The tests labelled quiet still need time to spare (each says why): they run after the rest,
# one at a time. A failure in either run fails the command.
# The whole-program tests spend most of their time waiting for the program, so a machine of
# few cores still runs four at once: as busy as a user's machine the tests must stand anyway.
cores=$(nproc)
jobs=$((cores < 4 ? 4 : cores))
status=0
suite() {  # the labels to leave out besides quiet, then ctest's arguments
  local leave_out=$1
  shift
  ctest --output-on-failure -j "$jobs" --timeout 600 -LE "$leave_out" "$@" || status=1
  ctest --output-on-failure -j 1 --timeout 600 -L quiet "$@" || status=1
}
# CI (or TL_BUSY=1) also runs the tests that wait on the program or the playback library as a
# busy machine of slow cores runs them: as many at once as before, but kept to a quarter of the
# cores (at least two), so that two tests or more share each core and no program gets a core of
# its own, and busy loops kept there too make those cores three times as busy as they are many,
# as a user's are while the machine builds or plays. A test that only passes on an idle machine,
# or only where the program has a fast core to itself, fails there.
busy=
if [ -n "${CI:-}" ] || [ -n "${TL_BUSY:-}" ]; then busy=1; fi
# The CPUs this shell may use, how many of them the busy machine keeps and which: counted once.
read -r all_cpus slow_count slow_cpus < <(python3 -c 'import os
c = sorted(os.sched_getaffinity(0))
slow = c[:max(2, len(c) // 4)]
print(len(c), len(slow), ",".join(map(str, slow)))')
busy_pass() {  # the labels to leave out besides quiet, then ctest's arguments
  # From here on this shell, the busy loops and the tests it starts, with every program they
  # start, keep to the few cores.
  taskset -pc "$slow_cpus" $$ >/dev/null
  hogs=()
  stop_hogs() { if [ ${#hogs[@]} -gt 0 ]; then kill "${hogs[@]}" 2>/dev/null || true; fi; hogs=(); }
  trap stop_hogs EXIT
  for _ in $(seq $((3 * slow_count - jobs))); do
    bash -c 'while :; do :; done' &
    hogs+=($!)
  done
  SECONDS=0
  suite "$@"
  stop_hogs
  echo "tools/test.sh: the suite on the busy machine, on CPUs $slow_cpus, took ${SECONDS} s"
}
# On a machine of two cores the busy machine's few cores are all its cores: there one busy pass
# over every test stands for both, since a first pass on the same cores would only repeat it
# with less load.
if [ -n "$busy" ] && [ "$slow_count" -ge "$all_cpus" ]; then
  busy_pass '^quiet$' "$@"
  exit $status
fi
SECONDS=0
suite '^quiet$' "$@"
echo "tools/test.sh: the suite took ${SECONDS} s"
# (The unit tests wait on nothing: the first pass has run them.)
if [ -n "$busy" ]; then
  busy_pass '^(quiet|unit)$' "$@"
fi
exit $status
