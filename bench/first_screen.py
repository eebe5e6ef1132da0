#!/usr/bin/env python3
"""Time from starting pictra in a terminal to its first painted panel, beside `ls -f`.

Usage: first_screen.py PICTRA DIRECTORY FIRST_NAME [RUNS]
Runs pictra in a pseudo-terminal of 100x30 in DIRECTORY, waits until FIRST_NAME appears in what
it draws, presses F3, and reports the median over RUNS beside the median of `ls -f DIRECTORY`.
"""
import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import termios
import time


def first_screen(program, directory, marker):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        os.chdir(directory)
        env = dict(os.environ, TERM="xterm-256color")
        os.execve(program, [program], env)
    seen = b""
    elapsed = None
    deadline = start + 30
    while time.perf_counter() < deadline:
        r, _, _ = select.select([fd], [], [], 0.5)
        if not r:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        seen += chunk
        if marker in seen:
            elapsed = time.perf_counter() - start
            break
    os.write(fd, b"\x1bOR")  # F3 quits at once
    while True:
        r, _, _ = select.select([fd], [], [], 2)
        if not r:
            break
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(fd)
    if elapsed is None:
        sys.exit("pictra never showed " + marker.decode())
    return elapsed


def ls_f(directory):
    start = time.perf_counter()
    subprocess.run(["ls", "-f", directory], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    program, directory, name = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    ours = statistics.median(first_screen(program, directory, name.encode()) for _ in range(runs))
    ref = statistics.median(ls_f(directory) for _ in range(runs))
    print(f"first screen: pictra {ours * 1000:.1f} ms, ls -f {ref * 1000:.1f} ms, ratio {ours / ref:.1f}")


if __name__ == "__main__":
    main()
