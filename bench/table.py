#!/usr/bin/env python3
"""Prints the benchmark table: each figure beside the floor it is measured against, from the
same run. Arguments: Google Benchmark JSON files, then lines of peak-memory output."""
import json
import sys

# (what is measured, the figure's benchmark, its floors)
ROWS = [
    ("Component query call (VerifyFiles)", "ComponentVerifyFiles",
     ["FloorUnencrypted", "FloorRawKey", "FloorPassphrase"]),
    ("AddTrip (open, insert, commit, close)", "BM_AddTrip", ["BM_FloorBareInsert"]),
    ("LoadTrips + lvTrips, 10,000 trips", "BM_LoadTripList10k", ["BM_FloorBareSelect10k"]),
    ("Trip report to PDF, 1 trip", "BM_EngineTripReportsToPdf/1", ["BM_FloorBarePainterToPdf/1"]),
    ("Trips summary to PDF, 10,000 trips", "BM_EngineSummaryToPdf/10000/0",
     ["BM_FloorSummaryBarePainterToPdf/10000/0"]),
    ("Summary by user to PDF, 10,000 trips / 200 users", "BM_EngineSummaryToPdf/10000/200",
     ["BM_FloorSummaryBarePainterToPdf/10000/200"]),
    ("Start-up to shown main window (no splash pacing)", "BM_StartupToMainWindow", ["BM_FloorBareWindowShown"]),
    ("Backup, 100,000 trips (online backup, synced)", "BM_Backup100k",
     ["BM_FloorPlainCopy", "BM_FloorPlainCopySynced"]),
    ("Check, 100,000 trips", "BM_Check100k", []),
    ("Trip list (LoadTrips), 1,000 trips and 5,000 receipts", "BM_LoadTrips/1", ["BM_LoadTrips/0"]),
    ("Receipts panel of a trip with 20", "BM_ReceiptsPanelOpen20", []),
    ("Add a 5 MB JPEG receipt", "BM_AddReceipt5MB", []),
    ("Backup of 5,000 receipts (1 GB)", "BM_BackupWithReceipts/iterations:3", ["BM_FloorPlainCopyWithReceipts/iterations:3"]),
    ("20 receipt pages to PDF", "BM_TripReceiptsToPdf20", ["BM_FloorBarePainterPictures20"]),
]

FLOOR_NAMES = {
    "FloorUnencrypted": "bare SQLite, unencrypted",
    "FloorRawKey": "bare SQLCipher, raw key",
    "FloorPassphrase": "bare SQLCipher, passphrase",
    "BM_FloorBareInsert": "bare SQLCipher insert",
    "BM_FloorBareSelect10k": "bare SQLCipher select",
    "BM_FloorBarePainterToPdf/1": "bare QPainter",
    "BM_FloorSummaryBarePainterToPdf/10000/0": "bare QPainter",
    "BM_FloorSummaryBarePainterToPdf/10000/200": "bare QPainter",
    "BM_FloorBareWindowShown": "bare QMainWindow shown",
    "BM_FloorPlainCopy": "plain copy of the file",
    "BM_LoadTrips/0": "the same list without receipts",
    "BM_FloorPlainCopyWithReceipts/iterations:3": "plain copy of the file",
    "BM_FloorBarePainterPictures20": "bare QPainter, same pictures",
    "BM_FloorPlainCopySynced": "plain copy, synced to disk",
}


def millis(run):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run["real_time"] * scale


def main(paths):
    times = {}
    memory = []
    for path in paths:
        if path.endswith(".json"):
            with open(path) as f:
                for run in json.load(f)["benchmarks"]:
                    times[run["name"]] = millis(run)
        else:
            with open(path) as f:
                memory += [line.strip() for line in f if line.strip()]
    print(f"| {'figure':<50} | {'time':>11} | {'floor':<28} | {'floor time':>11} | {'ratio':>6} |")
    print(f"|{'-' * 52}|{'-' * 13}:|{'-' * 30}|{'-' * 12}:|{'-' * 7}:|")
    for label, figure, floors in ROWS:
        if figure not in times:
            print(f"| {label:<50} | {'missing':>11} | {'':<28} | {'':>11} | {'':>6} |")
            continue
        if not floors:
            print(f"| {label:<50} | {times[figure]:>8.3f} ms | {'':<28} | {'':>11} | {'':>6} |")
        for i, floor in enumerate(floors):
            first = label if i == 0 else ""
            shown = f"{times[figure]:.3f} ms" if i == 0 else ""
            if floor in times:
                ratio = f"{times[figure] / times[floor]:.2f}x"
                print(f"| {first:<50} | {shown:>11} | {FLOOR_NAMES[floor]:<28} | {times[floor]:>8.3f} ms | {ratio:>6} |")
    for line in memory:
        print(f"\n{line}")


if __name__ == "__main__":
    main(sys.argv[1:])
