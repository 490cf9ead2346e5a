#!/usr/bin/env bash
# Runs a command under a private Xvfb display and always stops the server afterwards.
# Usage: with_xvfb.sh [-s WIDTHxHEIGHT] command args...
set -u
size=1280x800
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 number <"$fifo" || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"
