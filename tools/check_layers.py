#!/usr/bin/env python3
"""Fails when a layer includes a layer above it (or a sibling of the same height).

Usage: check_layers.py [source root]. Each layer may include only layers of a lower rank;
the folders below a layer belong to it, except the ones listed on their own.
"""
import pathlib
import re
import sys

# Lower rank = lower layer. Layers of equal rank may not include each other.
RANKS = {
    "platform": 0,
    "form": 1,
    "libvlc-additions": 1,
    "render": 2,
    "settings": 2,
    "modules": 2,
    "playback": 3,
    "subtitles/records": 3,
    "core": 4,
    # Desktop services that speak the core's and the forms' types (power actions, menu bar).
    "platform/desktop": 4.5,
    "subtitles": 5,
    "lector": 6,
    "host": 7,
    "app": 8,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative: str):
    best = None
    for name in RANKS:
        if relative == name or relative.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for top in {name.split("/")[0] for name in RANKS}:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".c", ".cc", ".cpp", ".mm", ".inc"):
                continue
            relative = path.relative_to(root).as_posix()
            own = layer_of(relative)
            for included in INCLUDE.findall(path.read_text(errors="replace")):
                other = layer_of(included)
                if other is None or other == own:
                    continue
                if RANKS[other] >= RANKS[own]:
                    faults.append(f"{relative}: {own} includes {included} ({other})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
