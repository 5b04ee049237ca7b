"""Summarises a PAINTPOT_FRAME_TIMES log by the phases of a marks file.

marks: one line per phase start, "NAME WALLCLOCK"; the last line ends the last phase.
turns: one line per busy turn of the main loop, "MILLISECONDS WALLCLOCK".
"""
import statistics
import sys


def main(marks_path, turns_path):
    marks = [line.split() for line in open(marks_path) if line.strip()]
    turns = [tuple(map(float, line.split())) for line in open(turns_path) if line.strip()]
    print(f"{'phase':6} {'turns':>5} {'median':>7} {'p95':>7} {'worst':>7}  (ms)")
    for (name, start), (_, end) in zip(marks, marks[1:]):
        times = sorted(ms for ms, wall in turns if float(start) <= wall < float(end))
        if not times:
            print(f"{name:6} {0:5}")
            continue
        p95 = times[min(len(times) - 1, int(len(times) * 0.95))]
        print(f"{name:6} {len(times):5} {statistics.median(times):7.1f} {p95:7.1f} {times[-1]:7.1f}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
