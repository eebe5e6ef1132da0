#!/usr/bin/env python3
"""The shared libraries a program loads at its start are those it uses.

Only the shell prints, so only it may need the CUPS client (libcups, with the
TLS, Kerberos, Avahi and D-Bus libraries it brings): the viewer and the two
converters must start without it. Reads each program's DT_NEEDED entries.

Usage: check_program_libraries.py PROGRAM...   (the programs that do not print)
"""
import subprocess
import sys

PRINTING_ONLY = ["libcups"]


def needed(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0] for line in out.splitlines() if "(NEEDED)" in line]


def main():
    others = sys.argv[1:]
    if not others:
        sys.exit(__doc__)
    faults = []
    for program in others:
        for library in needed(program):
            if any(library.startswith(name) for name in PRINTING_ONLY):
                faults.append(f"{program} needs {library}, which only a program that prints may load")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
