#!/usr/bin/env python3
"""Times programs from exec to their first frame on screen.

Each program is started with PAINTPOT_FIRST_FRAME_FD naming the write end of a pipe; it writes
one byte there once its first frame is presented. The time from just before exec to that byte
is one start-up; the program is then ended. Runs alternate between the programs so a busy
moment of the machine falls on both alike.

Usage: first_frame.py RUNS NAME=COMMAND [NAME=COMMAND ...]   (COMMAND split on spaces)
"""
import os
import select
import signal
import statistics
import subprocess
import sys
import time


def one_start(argv, timeout=20.0):
    read_end, write_end = os.pipe()
    env = dict(os.environ, PAINTPOT_FIRST_FRAME_FD=str(write_end))
    start = time.monotonic()
    child = subprocess.Popen(argv, env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    os.close(write_end)
    ready, _, _ = select.select([read_end], [], [], timeout)
    elapsed = time.monotonic() - start if ready and os.read(read_end, 1) else None
    os.close(read_end)
    child.send_signal(signal.SIGKILL)
    child.wait()
    return elapsed


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    runs = int(sys.argv[1])
    programs = [arg.split("=", 1) for arg in sys.argv[2:]]
    times = {name: [] for name, _ in programs}
    for _ in range(runs):
        for name, command in programs:
            t = one_start(command.split())
            if t is None:
                print(f"{name}: no first frame within 20 s", file=sys.stderr)
                return 1
            times[name].append(t * 1000)
    floor = statistics.median(times[programs[0][0]])
    print(f"{'start-up to first frame':32} {'median':>8} {'min':>8} {'max':>8}  vs {programs[0][0]}")
    for name, _ in programs:
        t = times[name]
        print(f"{name:32} {statistics.median(t):7.1f}ms {min(t):7.1f}ms {max(t):7.1f}ms  "
              f"{statistics.median(t) / floor:5.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
