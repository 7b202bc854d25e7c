#!/usr/bin/env python3
"""Scores a run of the real catchment against its observed streamflow.

    bench/real_basin_fit.py RUN_DIR [--data DIR] [--reach 1] [--warmup-years 1]
                            [--plot FILE]

reads the daily outflow of the outlet reach from RUN_DIR/output.rch (the run
must print daily), the observed daily discharge from DIR (default
../shared/data/realbasin beside the source tree), and prints the
Nash-Sutcliffe efficiency, the Kling-Gupta efficiency and the volume bias of
the daily flows and of the monthly mean flows, over the days with an observed
value after the warm-up years. Writes a PNG plot of observed and simulated
flow (default RUN_DIR/real_basin_fit.png) when matplotlib can be imported, and
says so when it cannot.

A run directory is prepared with the tool built beside the tests:

    build/tests/real_basin_inputs /tmp/realbasin && (cd /tmp/realbasin && velk)
    bench/real_basin_fit.py /tmp/realbasin

Python standard library only (matplotlib optional, for the plot).
"""

from __future__ import annotations

import argparse
import datetime
import math
import os
import sys

CUBIC_FEET = 0.028316846592  # m3 in one cubic foot
OBSERVED_FILE = "01031500_streamflow_qc.txt"
FORCING_FILE = "01031500_lump_cida_forcing_leap.txt"


def default_data_dir() -> str:
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "shared", "data", "realbasin"))


def read_first_year(run_dir: str) -> int:
    """First calendar year of the run, from file.cio (line 9)."""
    with open(os.path.join(run_dir, "file.cio"), encoding="ascii", errors="replace") as f:
        lines = f.read().splitlines()
    return int(lines[8].split("|")[0].split()[0])


def read_simulated(run_dir: str, reach: int, first_year: int) -> dict[datetime.date, float]:
    """Daily FLOW_OUT (m3/s) of one reach, dated from the day-of-year column.

    Daily rows carry the day of the year in the MON column; the year rows
    (MON = the calendar year) and the average rows after them are skipped.
    Dates follow the rows: a day number lower than the previous one starts the
    next year.
    """
    flows: dict[datetime.date, float] = {}
    year = first_year
    previous_day = 0
    path = os.path.join(run_dir, "output.rch")
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f:
            if not line.startswith("REACH"):
                continue
            fields = line.split()
            number, mon = int(fields[1]), float(fields[3])
            if mon > 366 or mon != int(mon):  # a year or an average row
                continue
            day = int(mon)
            if number != reach:
                continue
            if day < previous_day:
                year += 1
            previous_day = day
            date = datetime.date(year, 1, 1) + datetime.timedelta(days=day - 1)
            if date in flows:
                raise ValueError(f"{path}: reach {reach} has two rows for {date}")
            flows[date] = float(fields[6])  # FLOW_OUTcms
    if not flows:
        raise ValueError(f"{path}: no daily row of reach {reach} (does the run print daily?)")
    return flows


def read_observed(data_dir: str) -> dict[datetime.date, float]:
    """Observed mean daily discharge, m3/s; missing days (flag M, -999) left out."""
    flows: dict[datetime.date, float] = {}
    with open(os.path.join(data_dir, OBSERVED_FILE), encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if len(fields) < 5:
                continue
            q = float(fields[4])
            flag = fields[5] if len(fields) > 5 else ""
            if q < 0 or flag.startswith("M"):
                continue
            flows[datetime.date(int(fields[1]), int(fields[2]), int(fields[3]))] = q * CUBIC_FEET
    return flows


def mean(values: list[float]) -> float:
    return sum(values) / len(values)


def scores(obs: list[float], sim: list[float]) -> dict[str, float]:
    """NSE, KGE (correlation, variability ratio, bias ratio) and volume bias in %."""
    mo, ms = mean(obs), mean(sim)
    so = math.sqrt(sum((o - mo) ** 2 for o in obs) / len(obs))
    ss = math.sqrt(sum((s - ms) ** 2 for s in sim) / len(sim))
    cov = sum((o - mo) * (s - ms) for o, s in zip(obs, sim)) / len(obs)
    r = cov / (so * ss) if so > 0 and ss > 0 else 0.0
    alpha = ss / so if so > 0 else 0.0
    beta = ms / mo if mo != 0 else 0.0
    nse = 1 - sum((s - o) ** 2 for o, s in zip(obs, sim)) / sum((o - mo) ** 2 for o in obs)
    kge = 1 - math.sqrt((r - 1) ** 2 + (alpha - 1) ** 2 + (beta - 1) ** 2)
    return {"NSE": nse, "KGE": kge, "r": r, "alpha": alpha, "beta": beta,
            "bias_pct": 100 * (sum(sim) - sum(obs)) / sum(obs),
            "mean_obs": mo, "mean_sim": ms, "n": len(obs)}


def monthly_means(days: list[datetime.date], obs: list[float], sim: list[float]):
    """Monthly means of the paired days; a month counts only when every day has a pair."""
    groups: dict[tuple[int, int], list[tuple[float, float]]] = {}
    for d, o, s in zip(days, obs, sim):
        groups.setdefault((d.year, d.month), []).append((o, s))
    months, mo, ms = [], [], []
    for (y, m), pairs in sorted(groups.items()):
        next_month = datetime.date(y + (m == 12), m % 12 + 1, 1)
        if len(pairs) != (next_month - datetime.date(y, m, 1)).days:
            continue
        months.append(datetime.date(y, m, 15))
        mo.append(mean([p[0] for p in pairs]))
        ms.append(mean([p[1] for p in pairs]))
    return months, mo, ms


def plot(path: str, days, obs, sim, months, mobs, msim) -> None:
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is not importable: no plot written")
        return
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(14, 8))
    top.plot(days, obs, lw=0.5, label="observed")
    top.plot(days, sim, lw=0.5, label="simulated")
    top.set_ylabel("daily flow (m3/s)")
    top.legend()
    bottom.plot(months, mobs, lw=1, label="observed")
    bottom.plot(months, msim, lw=1, label="simulated")
    bottom.set_ylabel("monthly mean flow (m3/s)")
    bottom.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=120)
    print(f"plot written to {path}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("run_dir", help="directory of a finished run (holds output.rch)")
    parser.add_argument("--data", default=default_data_dir(), help="the real-basin data folder")
    parser.add_argument("--reach", type=int, default=1, help="outlet reach number (default 1)")
    parser.add_argument("--warmup-years", type=int, default=1,
                        help="first simulated years left out of the scores (default 1)")
    parser.add_argument("--plot", help="PNG file to write (default RUN_DIR/real_basin_fit.png)")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.data, OBSERVED_FILE)):
        print(f"real_basin_fit: {os.path.join(args.data, OBSERVED_FILE)} is absent",
              file=sys.stderr)
        return 2
    first_year = read_first_year(args.run_dir)
    simulated = read_simulated(args.run_dir, args.reach, first_year)
    observed = read_observed(args.data)
    start = datetime.date(first_year + args.warmup_years, 1, 1)
    days = sorted(d for d in simulated if d in observed and d >= start)
    if len(days) < 2:
        print("real_basin_fit: no day with both a simulated and an observed flow", file=sys.stderr)
        return 2
    obs = [observed[d] for d in days]
    sim = [simulated[d] for d in days]
    months, mobs, msim = monthly_means(days, obs, sim)
    print(f"scored {days[0]} .. {days[-1]}, reach {args.reach}")
    for name, (o, s) in (("daily", (obs, sim)), ("monthly", (mobs, msim))):
        f = scores(o, s)
        print(f"{name:8s} n={f['n']:6d}  NSE={f['NSE']:7.3f}  KGE={f['KGE']:7.3f}"
              f"  (r={f['r']:.3f} alpha={f['alpha']:.3f} beta={f['beta']:.3f})"
              f"  volume bias={f['bias_pct']:+7.2f} %"
              f"  mean obs={f['mean_obs']:.2f} sim={f['mean_sim']:.2f} m3/s")
    plot(args.plot or os.path.join(args.run_dir, "real_basin_fit.png"), days, obs, sim, months,
         mobs, msim)
    return 0


if __name__ == "__main__":
    sys.exit(main())
