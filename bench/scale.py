#!/usr/bin/env python3
"""Figures of a log at any size: the reports, the CSV, a one-year summary, a ten-trip
traveller's report, the check and a restore, each beside its floor, at 10,000, 100,000 and
1,000,000 trips (or the sizes given). Times are medians of RUNS runs (3 unless ROADFARER_RUNS
says otherwise); memory is the largest resident size any run reached. ROADFARER_SKIP names
figures to leave out.

    bench/scale.py BUILD_BIN_DIR [TRIPS ...]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
SIZES = [int(s) for s in sys.argv[2:]] or [10000, 100000, 1000000]
RUNS = int(os.environ.get("ROADFARER_RUNS", "3"))
# Figures to leave out, by name ("report trips,report users,year"): the whole-log PDFs of a
# million trips take several minutes a run.
SKIP = set(filter(None, os.environ.get("ROADFARER_SKIP", "").split(",")))
YEAR = "2021"
WORK = os.environ.get("ROADFARER_SCALE_DIR", "/var/tmp/roadfarer-scale")
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def schema_version(database):
    script = "PRAGMA key = 'kx7352';\nPRAGMA user_version;\n"
    done = subprocess.run(["sqlcipher", database], input=script, capture_output=True, text=True)
    return done.stdout.strip().splitlines()[-1] if done.returncode == 0 and done.stdout.strip() else None


def seeded(trips, year=None):
    """The log of TRIPS trips (of YEAR only), seeded once; again when an older build made it."""
    folder = os.path.join(WORK, f"{trips}" + (f"-{year}" if year else ""))
    database = os.path.join(folder, "mdb", "travel.mdb")
    current = subprocess.run([os.path.join(BIN, "bench_seed"), "--schema-version"], check=True,
                             capture_output=True, text=True).stdout.strip()
    if not os.path.exists(database) or schema_version(database) != current:
        shutil.rmtree(folder, ignore_errors=True)
        args = [os.path.join(BIN, "bench_seed"), folder, str(trips)] + (["--year", year] if year else [])
        subprocess.run(args, check=True, env=ENV)
    return folder


def measure(args, stdin=None, after=None):
    """Median wall time in seconds and the largest peak resident size in MB over RUNS runs;
    after() tidies up behind each run."""
    times, peaks = [], []
    for _ in range(RUNS):
        started = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, env=ENV, input=stdin,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        times.append(time.monotonic() - started)
        if done.returncode not in (0, 1):
            sys.exit(f"{' '.join(args)} failed: {done.stderr}")
        peaks.append(int(done.stderr.strip().splitlines()[-1]) / 1024)
        if after:
            after()
    return statistics.median(times), max(peaks)


def tool(name, folder, *args):
    return [os.path.join(BIN, name), "--folder", folder, *args]


def sqlcipher_csv(folder, out):
    script = (f"PRAGMA key = 'kx7352';\n.headers on\n.mode csv\n.output {out}\n"
              "SELECT * FROM tblTrips ORDER BY EndDate, UserName;\n")
    return ["sqlcipher", os.path.join(folder, "mdb", "travel.mdb")], script


def figures(trips, out):
    folder = seeded(trips)
    rows = []

    def add(name, figure, floor=None, floor_name=""):
        rows.append((trips, name, figure, floor, floor_name))

    if "report trips" not in SKIP:
        add("report trips", measure(tool("roadfarer-report", folder, "trips", f"{out}/trips.pdf")))
    if "report users" not in SKIP:
        add("report users", measure(tool("roadfarer-report", folder, "users", f"{out}/users.pdf")))
    args, script = sqlcipher_csv(folder, f"{out}/floor.csv")
    add("report csv", measure(tool("roadfarer-report", folder, "csv", f"{out}/trips.csv")),
        measure(args, script), "sqlcipher CSV of the same rows")
    year = ["--from", f"{YEAR}-01-01", "--to", f"{YEAR}-12-31"]
    if "year" not in SKIP:
        add(f"trips summary of {YEAR}", measure(tool("roadfarer-report", folder, *year, "trips", f"{out}/year.pdf")),
            measure(tool("roadfarer-report", seeded(trips, YEAR), *year, "trips", f"{out}/only.pdf")),
            f"the same on a log of {YEAR} only")
    add("ten-trip traveller's trips summary",
        measure(tool("roadfarer-report", folder, "--user", "Tenney Trips", "trips", f"{out}/ten.pdf")))
    add("ten-trip traveller's by-traveller report",
        measure(tool("roadfarer-report", folder, "--user", "Tenney Trips", "users", f"{out}/ten-users.pdf")))
    add("check", measure(tool("roadfarer-db", folder, "check")))
    backup = f"{out}/backup.mdb"
    if os.path.exists(backup):
        os.remove(backup)
    subprocess.run(tool("roadfarer-db", folder, "backup", backup), check=True, env=ENV, stdout=subprocess.DEVNULL)
    add("restore", measure(tool("roadfarer-db", folder, "restore", backup), after=lambda: forget_kept(folder)))
    rows += window_figures(trips, folder, out)
    return rows


def forget_kept(folder):
    """A restore keeps the database it replaced beside it, named by the second; the bench's own
    restores of the log over itself need not be kept, and two in one second would collide."""
    mdb = os.path.join(folder, "mdb")
    for name in os.listdir(mdb):
        if name.startswith("travel.mdb.before-restore-"):
            os.remove(os.path.join(mdb, name))


def window_figures(trips, folder, out):
    """The trip windows' figures, on a copy of the log (the run corrects and deletes trips)."""
    copy = os.path.join(out, "windows")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(folder, copy)
    done = subprocess.run([os.path.join(BIN, "bench_windows"), copy], env=ENV, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    shutil.rmtree(copy)
    rows = []
    for line in done.stdout.splitlines():
        name, _, value = line.rpartition(": ")
        if value.endswith("MiB") and name.startswith("peak memory"):
            rows.append((trips, "windows: peak memory", (None, float(value.split()[0])), None, ""))
        elif " ms " in value:
            ms, peak = float(value.split()[0]), float(value.split("peak ")[1].split()[0])
            rows.append((trips, "windows: " + name, (ms / 1000, peak), None, ""))
    return rows


def main():
    os.makedirs(WORK, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory() as out:
        for trips in SIZES:
            rows += figures(trips, out)
    print(f"| trips | figure | time | peak memory | floor | floor time | ratio |")
    print(f"|---:|---|---:|---:|---|---:|---:|")
    for trips, name, (t, mem), floor, floor_name in rows:
        floor_cells = f"{floor_name} | {floor[0]:.2f} s | {t / floor[0]:.2f}x" if floor else " | | "
        time_cell = f"{t:.3f} s" if t is not None else ""
        print(f"| {trips:,} | {name} | {time_cell} | {mem:.0f} MB | {floor_cells} |")


main()
