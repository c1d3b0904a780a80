#!/usr/bin/python3
"""size_bench: the memory and time the program takes to open a large
document under Wine, by the family of text that fills it.

  size_bench.py --exe build/bin/ovelin.exe [--chars N ...] [--families F ...]
                [--shape twenty|one]

Each document holds N characters of one family ("a", "nCr", nested roots,
fractions, shortcuts that expand, ...), spread over twenty lines ("twenty", the default) or in its
first line ("one"). The program is started on it on an X server of its own
with a returning user's settings; once its processor time has stood still
for 1.5 s the peak of its resident memory (VmHWM) and its processor and
wall time are printed, with the memory per character above that of a
document of twenty short lines. A document beyond the program's limit
shows its message instead, and takes the memory of an empty one.
"""
import argparse
import os
import shutil
import struct
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
sys.path.insert(0, HERE)
import screen  # noqa: E402
from open_bench import cpu_seconds, program_pid  # noqa: E402

# Pieces repeated to fill a line; an opening piece is closed at the end.
FAMILIES = {
    "letters": ("a", ""),
    "nCr": ("nCr", ""),
    "sum": ("x+", ""),
    "number-sum": ("1+", ""),
    "number-list": ("1,", ""),
    "fractions": ("a/", ""),
    "powers": ("x^", ""),
    "nested-roots": ("sqrt(", ")"),
    "nested-fractions": ("1/(", ")"),
    "brackets": ("(", ")"),
    "sigma": ("sigma(", ""),
    "columns": ("a,", ""),
    "shortcuts": ("qf ", ""),
}


def archived(data):
    """A byte string as the class library's archives hold one."""
    if len(data) < 0xFF:
        return bytes([len(data)]) + data
    if len(data) < 0xFFFF:
        return b"\xff" + struct.pack("<H", len(data)) + data
    return b"\xff\xff\xff" + struct.pack("<I", len(data)) + data


def write_document(path, lines):
    """The flat archive form; a foreign options marker keeps the defaults."""
    data = archived(b"QVM") + struct.pack("<hh", 1, 1)
    for line in lines:
        data += archived(line.encode("cp1252")) + bytes(4) + struct.pack("<I", 0xFF0000)
    with open(path, "wb") as f:
        f.write(data + archived(b"-") + archived(b"/QVM/"))


def family_line(family, length):
    piece, closer = FAMILIES[family]
    count = max(1, length // (len(piece) + len(closer)))
    return piece * count + closer * count


def document_lines(family, chars, shape):
    if shape == "one":
        return [family_line(family, chars)] + [""] * 19
    return [family_line(family, chars // 20)] * 20


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def open_figures(exe, document, work):
    """Peak resident kilobytes, processor seconds and wall seconds of the
    program's open of `document`, once its processor time stood still."""
    display = screen.start_x()
    appdata = os.path.join(work, "appdata")
    shutil.rmtree(appdata, ignore_errors=True)
    screen.returning_user(appdata)
    try:
        started = time.time()
        screen.run_program(display, exe, [screen.windows_path(document)], appdata=appdata)
        pid = screen.wait_for(lambda: program_pid(display), 60, step=0.01)
        last, still_since, peak = cpu_seconds(pid), time.time(), 0
        while time.time() - still_since < 1.5:
            time.sleep(0.05)
            try:
                now = cpu_seconds(pid)
                peak = max(peak, peak_kb(pid))
            except OSError:  # a loader's process that handed over: find the program again
                pid = screen.wait_for(lambda: program_pid(display), 60, step=0.01)
                continue
            if now != last:
                last, still_since = now, time.time()
        return peak, last, still_since - started
    finally:
        screen.stop_x(display)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--chars", type=int, nargs="+", default=[100000, 400000])
    parser.add_argument("--families", nargs="+", default=list(FAMILIES))
    parser.add_argument("--shape", choices=["twenty", "one"], default="twenty")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="size-bench-")
    try:
        path = os.path.join(work, "document.qvm")
        write_document(path, ["x^2+1=0"] * 20)
        base = open_figures(args.exe, path, work)[0]
        print("open under Wine (%s): peak resident memory, processor and wall time; "
              "twenty short lines take %d MB" % (args.shape, base // 1024))
        for family in args.families:
            for chars in args.chars:
                write_document(path, document_lines(family, chars, args.shape))
                peak, cpu, wall = open_figures(args.exe, path, work)
                print("  %-17s %9d chars %6d MB %6.0f bytes/char %6.2f s processor %6.2f s wall"
                      % (family, chars, peak // 1024, (peak - base) * 1024.0 / chars, cpu, wall),
                      flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
