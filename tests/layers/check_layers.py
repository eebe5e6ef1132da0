#!/usr/bin/env python3
"""The rooms of the tree and the arrows between them, as the build keeps them.

Every source of a room includes root-relative ("platform/dos/dos.h"), so an
include path cannot say which rooms a room may reach. This check does: each
#include "..." line of each room's files must name a file of the same room or
of a room its arrows point to. A line that reaches elsewhere (up a layer, into
a sibling, into tests/) fails the check, named with its file and line.

Usage: check_layers.py SOURCE_DIR
"""
import os
import re
import sys

# Which room a path lies in: the longest prefix that matches. The machine's top
# (the machine, its console and clock) is what is left of platform/.
ROOMS = [
    ("formats/", "formats"),
    ("platform/hardware/", "hardware"),
    ("platform/machine_profile.", "profile"),
    ("platform/host/", "host"),
    ("platform/bios/", "bios"),
    ("platform/dos/", "dos"),
    ("platform/", "machine"),
    ("uilib/", "uilib"),
    ("viewer/", "viewer"),
    ("convert/common/", "convert_common"),
    ("convert/packor/", "packor"),
    ("convert/unpackor/", "unpackor"),
    ("shell/", "shell"),
    ("tools/", "tools"),
    # The message numbers by name, generated from data/messages.txt.
    ("pictra/", "data"),
]

# The emulated PC's rooms, from the top down: a program reaches into any of
# them, the PC's rooms only into those below them.
PC = ["machine", "dos", "bios", "host", "profile", "hardware"]

# The one table of arrows: the rooms each room may include besides its own.
ARROWS = {
    "formats": [],
    "hardware": [],
    "profile": ["hardware"],
    "host": ["profile", "hardware"],
    "bios": ["host", "profile", "hardware"],
    "dos": ["bios", "host", "profile", "hardware"],
    "machine": ["dos", "bios", "host", "profile", "hardware"],
    "uilib": PC + ["formats", "data"],
    "viewer": ["uilib", "formats"] + PC,
    "convert_common": ["uilib", "formats"] + PC,
    "packor": ["convert_common", "uilib", "formats"] + PC,
    "unpackor": ["convert_common", "uilib", "formats"] + PC,
    "shell": ["uilib", "formats", "data"] + PC,
    # The build's compilers of the data files; the printers' compiler writes the
    # layout of the printer files the shell reads (shell/print/printer_files.h).
    "tools": ["shell"],
    "data": [],
}

CHECKED = ["formats", "platform", "uilib", "viewer", "convert", "shell", "tools"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(path):
    for prefix, room in ROOMS:
        if path.startswith(prefix):
            return room
    return None


def check(source_dir):
    faults = []
    for top in CHECKED:
        for directory, _, files in sorted(os.walk(os.path.join(source_dir, top))):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), source_dir)
                room = room_of(path)
                if room is None:
                    faults.append(f"{path}: lies in no room of the table")
                    continue
                with open(os.path.join(source_dir, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        included = m.group(1)
                        target = room_of(included)
                        if target is None:
                            faults.append(f"{path}:{number}: includes \"{included}\", which lies in no room"
                                          " (includes are root-relative)")
                        elif target != room and target not in ARROWS[room]:
                            faults.append(f"{path}:{number}: {room} may not include {target}: \"{included}\"")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the arrows between the rooms")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
