#!/usr/bin/env python3
"""Checks that the sources of one folder include no header of the folders above it.

Usage: check-layer-includes.py <source root> <folder> <forbidden folder>...
Folders are relative to the root, e.g. "timeline/model timeline/view". Prints every offending
include as file:line and exits 1; exits 0 when there is none.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, folder, forbidden = argv[1], argv[2].rstrip("/"), [f.rstrip("/") + "/" for f in argv[3:]]
    faults = []
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match and match.group(1).startswith(tuple(forbidden)):
                        faults.append(f"{os.path.relpath(path, root)}:{number}: includes {match.group(1)}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
