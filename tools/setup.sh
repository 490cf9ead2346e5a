#!/usr/bin/env bash
# Installs every Debian package the project needs (tools/packages.txt) and the Polish locale
# the tests use. Idempotent. After a check that found everything, a stamp answers at once
# until the package list or the system's package database changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages.txt"
stamp="$here/../build/.setup-done"
status=/var/lib/dpkg/status

if [ -f "$stamp" ] && [ "$stamp" -nt "$list" ] && { [ ! -e "$status" ] || [ "$stamp" -nt "$status" ]; }; then
  exit 0
fi

mapfile -t wanted < <(grep -v '^\s*#' "$list" | grep -v '^\s*$')

# One query for all packages: "ii" marks an installed one; unknown ones are missing.
declare -A installed=()
while read -r state name; do
  [ "$state" = ii ] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${#missing[@]} package(s): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Tests that check locale independence need a real Polish locale.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  echo "setup: generating pl_PL.UTF-8"
  if [ -f /etc/locale.gen ] && ! grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'pl_PL.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

mkdir -p "$(dirname "$stamp")"
touch "$stamp"
