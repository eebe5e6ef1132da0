#!/usr/bin/env python3
"""The shared libraries a program loads at its start are those it uses.

Each library that only some programs use is installed by those programs alone:
the CUPS client (libcups, with the TLS, Kerberos, Avahi and D-Bus libraries it
brings) by the shell, which prints; the terminal picture forms (libchafa, with
GLib) and the PNG snapshot (libpng, with zlib) by the viewer, which draws
graphics screens. Reads each program's DT_NEEDED entries; a program is known by
its file name.

Usage: check_program_libraries.py PROGRAM...
"""
import os
import subprocess
import sys

# Library name prefixes, and the programs that may load them.
LIBRARIES = [
    (["libcups"], ["pictra"], "only a program that prints"),
    (["libchafa", "libglib", "libgobject"], ["lumarex"], "only a program that draws graphics"),
    (["libpng", "libz."], ["lumarex"], "only a program whose graphics screen is kept as a snapshot"),
]
PROGRAMS = ["pictra", "lumarex", "packor", "unpackor"]


def needed(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0] for line in out.splitlines() if "(NEEDED)" in line]


def main():
    programs = sys.argv[1:]
    if not programs:
        sys.exit(__doc__)
    faults = []
    for program in programs:
        name = os.path.basename(program)
        if name not in PROGRAMS:
            faults.append(f"{program} is none of the programs {PROGRAMS}")
            continue
        for library in needed(program):
            for prefixes, users, who in LIBRARIES:
                if any(library.startswith(p) for p in prefixes) and name not in users:
                    faults.append(f"{program} needs {library}, which {who} may load")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
