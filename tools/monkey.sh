#!/usr/bin/env bash
# The seeded monkey on one seed: `tools/monkey.sh SEED [SECONDS [EVENTS]]` drives the real
# program with that seed's event stream for SECONDS (60 unless given; an hour is fine), or
# replays a failed run exactly up to its EVENTS count as its report names it. The report of a
# failure names the screenshots and the event log it kept under build/monkey-artifacts/.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: tools/monkey.sh SEED [SECONDS [EVENTS]]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" tl_monkey_gui_tests TolvaneX
export TL_MONKEY_SEED="$1"
export TL_MONKEY_SECONDS="${2:-60}"
if [ $# -ge 3 ]; then export TL_MONKEY_EVENTS="$3"; else unset TL_MONKEY_EVENTS; fi
exec "$root/build/tests/tl_monkey_gui_tests" --gtest_filter='MonkeyOfTheCommandLine.*'
