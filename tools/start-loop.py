#!/usr/bin/python3
"""Starts the program many times in a row under Wine and keeps, for each
start, how it went: whether and when its main window showed, the dialogs
it showed, its exit code, and Wine's own output (exceptions and errors).

    tools/start-loop.py --out DIR [--starts 200] [--kinds refused,random,bigdoc,first]
                        [--document FILE.qvm] [--load N] [--exe build/bin/ovelin.exe]

Run it on an X display of its own (xvfb-run -a). Each start gets a fresh
application-data folder of one kind, in turn:
  refused  a returning user whose update check is due, against a server
           that refuses the connection
  plain    a returning user who checks for no updates
  random   settings files of random bytes
  bigdoc   a returning user opening --document given on the command line
  first    no settings at all: the first start, with its welcome dialog
The pause before each start varies around the three seconds Wine's server
lingers after its last program, so starts also meet a server that is just
ending and one that has to start afresh. --load N keeps N busy processes
running meanwhile. DIR gets NNN.log (Wine's output and the watch's line)
for each start and summary.txt, one line a start.

Run nothing else in the same Wine prefix that drives real input (the
keyboard and program tests do): the programs of one prefix share one
desktop and input queue across X displays, and keys sent for a test on
another display reach a program started here that has just come to the
front."""

import argparse
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(REPO, "tools", "wine-run")
WATCH = os.path.join(REPO, "build", "bin", "startwatch.exe")
REFUSED_URL = "http://127.0.0.1:1/QVVersions.php"
PAUSES = (0.0, 0.3, 2.7, 3.0, 3.3, 5.0)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def prepare(kind, appdata, rng):
    """Fills the folder for a start of `kind`; returns the extra arguments
    and environment."""
    shutil.rmtree(appdata, ignore_errors=True)
    os.makedirs(appdata)
    ini = os.path.join(appdata, "Marvolk", "QVM400.ini")
    returning = b"[QVCallHome]\r\nFirstRun=0\r\n"
    if kind == "refused":
        write(ini, returning + b"CheckForUpdates=1\r\nLastUpdateCheck=\r\n")
        return [], {"OVELIN_TEST_VERSIONS_URL": REFUSED_URL}
    if kind == "random":
        for name in ("QVM400.ini", "QVM4ADJ.ini", "QVM4FONT.ini"):
            if name == "QVM400.ini" or rng.random() < 0.5:
                size = rng.choice((1, 17, 512, 4096, 65536, 1 << 20))
                write(os.path.join(appdata, "Marvolk", name), rng.randbytes(size))
        return [], {}
    if kind == "plain":
        write(ini, returning + b"CheckForUpdates=0\r\n")
        return [], {}
    if kind == "bigdoc":
        write(ini, returning)
        return [windows_path(ARGS.document)], {}
    return [], {}  # first


def busy(seconds):
    end = time.time() + seconds
    while time.time() < end:
        pass


def field(line, key):
    for part in line.split():
        if part.startswith(key + "="):
            return part[len(key) + 1:]
    return ""


def run_start(number, kind, rng):
    appdata = os.path.join(ARGS.out, "appdata")
    extra, env_extra = prepare(kind, appdata, rng)
    env = dict(os.environ, WINEDEBUG=ARGS.winedebug, **env_extra)
    command = [WINE_RUN, ARGS.watch, windows_path(appdata), str(ARGS.timeout * 1000), str(ARGS.hold),
               ARGS.exe] + extra
    log_path = os.path.join(ARGS.out, "%03d.log" % number)
    began = time.time()
    # Straight into the file: a program left hanging keeps its output open.
    with open(log_path, "wb") as log:
        watch = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            code = watch.wait(timeout=ARGS.timeout + 90)
        except subprocess.TimeoutExpired:
            watch.kill()
            code = "hung"
    took = time.time() - began
    with open(log_path, "rb") as log:
        lines = log.read().decode("latin-1").splitlines()
    line = next((l for l in lines if l.startswith("outcome=")), "outcome=nowatch")
    with open(log_path, "ab") as log:
        log.write(b"\nkind=%s wine_exit=%s seconds=%.1f\n" % (kind.encode(), str(code).encode(), took))
    return "%03d kind=%s wine_exit=%s %s" % (number, kind, code, line)


def keep_program():
    """Copies the program's folder and the watch into DIR/bin, so that a
    build during the run does not change what is started."""
    folder = os.path.join(ARGS.out, "bin")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.dirname(os.path.abspath(ARGS.exe)), folder,
                    ignore=shutil.ignore_patterns("*_tests.exe*"))
    shutil.copy2(WATCH, folder)
    return os.path.join(folder, os.path.basename(ARGS.exe)), os.path.join(folder, "startwatch.exe")


def main():
    os.makedirs(ARGS.out, exist_ok=True)
    exe, ARGS.watch = keep_program()
    ARGS.exe = windows_path(exe)
    kinds = ARGS.kinds.split(",")
    rng = random.Random(ARGS.seed)
    load = [multiprocessing.Process(target=busy, args=(36000,), daemon=True)
            for _ in range(ARGS.load)]
    for p in load:
        p.start()
    failures = 0
    try:
        with open(os.path.join(ARGS.out, "summary.txt"), "a") as summary:
            for number in range(ARGS.starts):
                time.sleep(PAUSES[number % len(PAUSES)])
                result = run_start(number, kinds[number % len(kinds)], rng)
                failures += "outcome=window" not in result or "exit=0 " not in result
                summary.write(result + "\n")
                summary.flush()
                print(result, flush=True)
    finally:
        for p in load:
            p.terminate()
    print("%d starts, %d without a window or a clean end" % (ARGS.starts, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--starts", type=int, default=200)
    parser.add_argument("--kinds", default="refused,random,bigdoc,first")
    parser.add_argument("--document", default="")
    parser.add_argument("--load", type=int, default=0)
    parser.add_argument("--exe", default=os.path.join(REPO, "build", "bin", "ovelin.exe"))
    parser.add_argument("--timeout", type=int, default=120, help="seconds to wait for the window")
    parser.add_argument("--hold", type=int, default=500, help="ms the window stays up")
    parser.add_argument("--seed", type=int, default=44)
    parser.add_argument("--winedebug", default="fixme-all,+seh")
    ARGS = parser.parse_args()
    if "bigdoc" in ARGS.kinds and not ARGS.document:
        parser.error("the bigdoc kind needs --document")
    sys.exit(main())
