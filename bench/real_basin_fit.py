#!/usr/bin/env python3
"""Scores a run of the real catchment against its observed streamflow.

    bench/real_basin_fit.py RUN_DIR [--data DIR] [--reach 1] [--warmup-years 1]
                            [--plot FILE]

reads the daily outflow of the outlet reach from RUN_DIR/output.rch (the run
must print daily, with julian days; the columns are found from the reach print
list of file.cio line 65, the rows dated from its first year, line 9, and the
years not printed, line 60), the observed daily discharge and the forcing from
DIR (default ../shared/data/realbasin beside the source tree), and prints the
Nash-Sutcliffe efficiency, the Kling-Gupta efficiency and the volume bias of
the daily flows and of the monthly mean flows, and the mean flow of each
calendar month, over the days with an observed value after the warm-up years.
It also scores the two halves of those days (before and from --split-year)
apart, beside the calibrated benchmark simulation of DIR scored on the same
days against the same observed flow.

It also draws a PNG (default RUN_DIR/real_basin_fit.png, 1600 x 1000 pixels)
when matplotlib can be imported, and says so when it cannot: the daily
hydrographs of the wettest and the driest complete water year (October to
September) of the scored days, simulated over observed with the day's
precipitation hanging from the top, the mean monthly cycle and the
flow-duration curve, with the daily NSE, KGE and bias in the title. Flows are
drawn in mm a day over the catchment area of the forcing header.

A run directory is prepared with the tool built beside the tests:

    build/tests/real_basin_inputs /tmp/realbasin && (cd /tmp/realbasin && velk)
    bench/real_basin_fit.py /tmp/realbasin

Python standard library only; matplotlib (Debian's python3-matplotlib) for
the plot.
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
BENCHMARK_FILE = "01031500_05_model_output.txt"


def default_data_dir() -> str:
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "shared", "data", "realbasin"))


REACH_COLUMNS = 58       # value columns of an output.rch row
FIRST_VALUE_COLUMN = 38  # where the first printed value starts (1-based)
VALUE_WIDTH = 12
FLOW_OUT_CODE = 2        # print-list code of FLOW_OUTcms


def cio_lines(run_dir: str) -> list[str]:
    with open(os.path.join(run_dir, "file.cio"), encoding="ascii", errors="replace") as f:
        return f.read().splitlines()


def leading_integers(line: str) -> list[int]:
    return [int(v) for v in line.split("|")[0].split()]


def read_first_printed_year(run_dir: str) -> int:
    """The first year output.rch has rows for: the first calendar year of
    file.cio (line 9) plus the years simulated before printing starts (line
    60, at most the number of years, line 8, less 1)."""
    lines = cio_lines(run_dir)
    years = leading_integers(lines[7])[0]
    first_year = leading_integers(lines[8])[0]
    skip = leading_integers(lines[59])[0]
    skip = max(0, min(skip, years - 1))
    return first_year + skip


def read_flow_out_columns(run_dir: str) -> tuple[int, int]:
    """First and last column (1-based) of FLOW_OUTcms in output.rch rows.

    The reach print list of file.cio (line 65) prints every column when its
    first entry is 0 or less, otherwise the codes it lists (1 to 58), in list
    order, each 12 columns wide from column 38 on. Calendar dates (line 85 =
    1) move every value and are refused here.
    """
    lines = cio_lines(run_dir)
    if len(lines) >= 85 and leading_integers(lines[84])[:1] == [1]:
        raise ValueError("file.cio line 85: rows with calendar dates are not read here; "
                         "set line 85 to 0 (julian days in MON)")
    entries = leading_integers(lines[64])
    if not entries or entries[0] <= 0:
        codes = list(range(1, REACH_COLUMNS + 1))
    else:
        codes = [c for c in entries if 1 <= c <= REACH_COLUMNS]
    if FLOW_OUT_CODE not in codes:
        raise ValueError("file.cio line 65: the reach print list does not print FLOW_OUTcms "
                         f"(code {FLOW_OUT_CODE})")
    first = FIRST_VALUE_COLUMN + VALUE_WIDTH * codes.index(FLOW_OUT_CODE)
    return first, first + VALUE_WIDTH - 1


def read_title(run_dir: str) -> str:
    """The run's title, file.cio line 3."""
    with open(os.path.join(run_dir, "file.cio"), encoding="ascii", errors="replace") as f:
        lines = f.read().splitlines()
    return lines[2].strip() if len(lines) > 2 else run_dir


def fortran_float(text: str) -> float:
    """A number as VELK writes it: also an exponent of three digits without
    its letter ("0.3456-133")."""
    text = text.strip()
    for k in range(len(text) - 1, 0, -1):
        if text[k] in "+-" and text[k - 1] not in "eEdD":
            return float(text[:k] + "e" + text[k:])
    return float(text.replace("D", "e").replace("d", "e"))


def read_simulated(run_dir: str, reach: int, first_year: int,
                   flow_columns: tuple[int, int] = (50, 61)) -> dict[datetime.date, float]:
    """Daily FLOW_OUT (m3/s) of one reach, dated from the day-of-year column.

    Rows are read by column positions (fields may touch): "REACH" in 1-6,
    the reach number in 7-10, MON in 21-25 and FLOW_OUTcms in flow_columns.
    Daily rows carry the day of the year in MON; the year rows (MON = the
    calendar year) and the average rows after them are skipped. first_year is
    the first printed year; a day number lower than the previous one starts
    the next year.
    """
    flows: dict[datetime.date, float] = {}
    year = first_year
    previous_day = 0
    first, last = flow_columns
    path = os.path.join(run_dir, "output.rch")
    with open(path, encoding="ascii", errors="replace") as f:
        for line_number, line in enumerate(f, start=1):
            if not line.startswith("REACH"):
                continue
            try:
                number = int(line[6:10])
                mon = float(line[20:25])
                flow_text = line[first - 1:last]
            except ValueError as e:
                raise ValueError(f"{path} line {line_number}: {e}") from None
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
            try:
                flows[date] = fortran_float(flow_text)
            except ValueError:
                raise ValueError(f"{path} line {line_number}: columns {first}-{last} "
                                 f"(FLOW_OUTcms) hold {flow_text!r}") from None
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


def read_benchmark(data_dir: str) -> dict[datetime.date, float]:
    """The calibrated benchmark simulation's daily runoff (MOD_RUN), mm/d; {} when absent."""
    path = os.path.join(data_dir, BENCHMARK_FILE)
    if not os.path.exists(path):
        return {}
    runoff: dict[datetime.date, float] = {}
    with open(path, encoding="ascii") as f:
        next(f, None)  # the column names
        for line in f:
            fields = line.split()
            if len(fields) < 12:
                continue
            runoff[datetime.date(int(fields[0]), int(fields[1]), int(fields[2]))] = float(fields[10])
    return runoff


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


def read_forcing(data_dir: str) -> tuple[float, dict[datetime.date, float]]:
    """Catchment area (m2, third header line) and daily precipitation (mm) of the forcing."""
    precip: dict[datetime.date, float] = {}
    with open(os.path.join(data_dir, FORCING_FILE), encoding="ascii") as f:
        header = [f.readline() for _ in range(4)]
        area_m2 = float(header[2].split()[0])
        for line in f:
            fields = line.split()
            if len(fields) >= 6:
                precip[datetime.date(int(fields[0]), int(fields[1]), int(fields[2]))] = \
                    float(fields[5])
    return area_m2, precip


def water_year(d: datetime.date) -> int:
    """The water year of a day: October to September, named after the year it ends in."""
    return d.year + (d.month >= 10)


def complete_water_years(days: list[datetime.date], obs: list[float]) -> dict[int, float]:
    """Mean observed flow of each water year whose every day is among the scored days."""
    groups: dict[int, list[float]] = {}
    for d, o in zip(days, obs):
        groups.setdefault(water_year(d), []).append(o)
    years = {}
    for y, flows in groups.items():
        length = (datetime.date(y, 10, 1) - datetime.date(y - 1, 10, 1)).days
        if len(flows) == length:
            years[y] = mean(flows)
    return years


def monthly_cycle(days: list[datetime.date], obs: list[float], sim: list[float]):
    """Mean observed and simulated flow of each calendar month over the scored days."""
    sums = [[0.0, 0.0, 0] for _ in range(12)]
    for d, o, s in zip(days, obs, sim):
        m = sums[d.month - 1]
        m[0] += o
        m[1] += s
        m[2] += 1
    return ([m[0] / m[2] if m[2] else float("nan") for m in sums],
            [m[1] / m[2] if m[2] else float("nan") for m in sums])


def duration_curve(values: list[float]) -> tuple[list[float], list[float]]:
    """Exceedance probability (%, Weibull plotting position) and the flows, largest first."""
    ordered = sorted(values, reverse=True)
    n = len(ordered)
    return [100.0 * (i + 1) / (n + 1) for i in range(n)], ordered


# The size of the PNG, inches at DOTS_PER_INCH: 1600 x 1000 pixels (a test
# checks these dimensions).
FIGURE_INCHES = (16, 10)
DOTS_PER_INCH = 100
OBSERVED_STYLE = {"color": "black", "label": "observed"}
SIMULATED_STYLE = {"color": "tab:red", "label": "simulated"}
MONTHS = "JFMAMJJASOND"


def plot(path: str, title: str, days, obs_mm, sim_mm, precip, daily) -> bool:
    """Draws the four panels into path; False when matplotlib is not importable."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.dates as mdates
        import matplotlib.pyplot as plt
        import matplotlib.ticker as ticker
    except ImportError:
        return False
    years = complete_water_years(days, obs_mm)
    fig, axes = plt.subplots(2, 2, figsize=FIGURE_INCHES, dpi=DOTS_PER_INCH)
    fig.suptitle(title + f"\ndaily NSE {daily['NSE']:.2f}   KGE {daily['KGE']:.2f}"
                 f" (r {daily['r']:.2f}, variability {daily['alpha']:.2f},"
                 f" bias ratio {daily['beta']:.2f})   volume bias {daily['bias_pct']:+.1f} %",
                 fontsize=14)
    by_day = {d: (o, s) for d, o, s in zip(days, obs_mm, sim_mm)}
    if years:
        wet = max(years, key=years.get)
        dry = min(years, key=years.get)
        for ax, year, kind in ((axes[0][0], wet, "wettest"), (axes[0][1], dry, "driest")):
            span = [d for d in days if water_year(d) == year]
            o = [by_day[d][0] for d in span]
            s = [by_day[d][1] for d in span]
            ax.plot(span, o, lw=1.2, **OBSERVED_STYLE)
            ax.plot(span, s, lw=1.2, **SIMULATED_STYLE)
            f = scores(o, s)
            ax.set_title(f"{kind} water year {year} (Oct {year - 1} - Sep {year}):"
                         f" observed {mean(o):.2f}, simulated {mean(s):.2f} mm/d,"
                         f" NSE {f['NSE']:.2f}", fontsize=11)
            ax.set_ylabel("daily flow (mm/d)")
            # The flows fill the lower part, the precipitation hangs in the upper.
            ax.set_ylim(0, 1.6 * max(max(o), max(s), 0.1))
            ax.xaxis.set_major_locator(mdates.MonthLocator())
            ax.xaxis.set_major_formatter(mdates.DateFormatter("%b"))
            ax.set_xlim(span[0], span[-1])
            rain = ax.twinx()
            rain_mm = [precip.get(d, 0.0) for d in span]
            rain.bar(span, rain_mm, width=1.0, color="tab:blue", alpha=0.45,
                     label="precipitation")
            rain.set_ylim(3.2 * max(max(rain_mm), 1.0), 0)
            rain.set_ylabel("precipitation (mm/d)", color="tab:blue")
            rain.tick_params(axis="y", colors="tab:blue")
            ax.grid(alpha=0.3)
            lines, labels = ax.get_legend_handles_labels()
            bars, bar_labels = rain.get_legend_handles_labels()
            ax.legend(lines + bars, labels + bar_labels, loc="center left", fontsize=10)
    cycle = axes[1][0]
    mobs, msim = monthly_cycle(days, obs_mm, sim_mm)
    months = list(range(1, 13))
    cycle.plot(months, mobs, marker="o", lw=2, **OBSERVED_STYLE)
    cycle.plot(months, msim, marker="o", lw=2, **SIMULATED_STYLE)
    cycle.set_xticks(months)
    cycle.set_xticklabels(list(MONTHS))
    cycle.set_ylim(bottom=0)
    cycle.set_ylabel("mean flow (mm/d)")
    cycle.set_title(f"mean monthly cycle, {days[0].year}-{days[-1].year}", fontsize=11)
    cycle.grid(alpha=0.3)
    cycle.legend(fontsize=10)
    fdc = axes[1][1]
    for values, style in ((obs_mm, OBSERVED_STYLE), (sim_mm, SIMULATED_STYLE)):
        p, q = duration_curve(values)
        fdc.plot(p, [max(v, 1e-3) for v in q], lw=2, **style)
    fdc.set_yscale("log")
    fdc.yaxis.set_major_formatter(ticker.FuncFormatter(lambda v, _: f"{v:g}"))
    fdc.set_xlim(0, 100)
    fdc.set_xlabel("share of days the flow is equalled or exceeded (%)")
    fdc.set_ylabel("daily flow (mm/d)")
    fdc.set_title("flow-duration curve of the daily flows", fontsize=11)
    fdc.grid(alpha=0.3, which="both")
    fdc.legend(fontsize=10)
    fig.tight_layout(rect=(0, 0, 1, 0.94))
    fig.savefig(path, dpi=DOTS_PER_INCH)
    plt.close(fig)
    return True


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("run_dir", help="directory of a finished run (holds output.rch)")
    parser.add_argument("--data", default=default_data_dir(), help="the real-basin data folder")
    parser.add_argument("--reach", type=int, default=1, help="outlet reach number (default 1)")
    parser.add_argument("--warmup-years", type=int, default=1,
                        help="first simulated years left out of the scores (default 1)")
    parser.add_argument("--plot", help="PNG file to write (default RUN_DIR/real_basin_fit.png)")
    parser.add_argument("--split-year", type=int, default=1998,
                        help="first year of the second half of the split sample (default 1998)")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.data, OBSERVED_FILE)):
        print(f"real_basin_fit: {os.path.join(args.data, OBSERVED_FILE)} is absent",
              file=sys.stderr)
        return 2
    try:
        first_year = leading_integers(cio_lines(args.run_dir)[8])[0]
        simulated = read_simulated(args.run_dir, args.reach, read_first_printed_year(args.run_dir),
                                   read_flow_out_columns(args.run_dir))
    except (OSError, ValueError, IndexError) as e:
        print(f"real_basin_fit: {e}", file=sys.stderr)
        return 2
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
    daily = scores(obs, sim)
    for name, f in (("daily", daily), ("monthly", scores(mobs, msim))):
        print(f"{name:8s} n={f['n']:6d}  NSE={f['NSE']:7.3f}  KGE={f['KGE']:7.3f}"
              f"  (r={f['r']:.3f} alpha={f['alpha']:.3f} beta={f['beta']:.3f})"
              f"  volume bias={f['bias_pct']:+7.2f} %"
              f"  mean obs={f['mean_obs']:.2f} sim={f['mean_sim']:.2f} m3/s")
    area_m2, precip = read_forcing(args.data)
    to_mm = 86400.0 * 1000.0 / area_m2
    obs_mm = [o * to_mm for o in obs]
    sim_mm = [s * to_mm for s in sim]
    # Split sample: the same inputs scored on each half of the record, beside
    # the calibrated benchmark simulation scored on the same days.
    benchmark = read_benchmark(args.data)
    split = datetime.date(args.split_year, 1, 1)
    print("split sample (daily)            n     NSE     KGE   volume bias"
          "   benchmark NSE     KGE   volume bias")
    for part in ([d for d in days if d < split], [d for d in days if d >= split], days):
        if len(part) < 2:
            continue
        idx = [i for i, d in enumerate(days) if part[0] <= d <= part[-1]]
        run = scores([obs_mm[i] for i in idx], [sim_mm[i] for i in idx])
        line = (f"  {part[0]} .. {part[-1]} {run['n']:6d} {run['NSE']:7.3f} {run['KGE']:7.3f}"
                f"  {run['bias_pct']:+8.1f} %")
        paired = [i for i in idx if days[i] in benchmark]
        if len(paired) == len(idx):
            ref = scores([obs_mm[i] for i in paired], [benchmark[days[i]] for i in paired])
            line += f"   {ref['NSE']:13.3f} {ref['KGE']:7.3f}  {ref['bias_pct']:+8.1f} %"
        else:
            line += "   (the benchmark does not cover these days)"
        print(line)
    cycle_obs, cycle_sim = monthly_cycle(days, obs_mm, sim_mm)
    print("mean mm/d  " + "".join(f"{m:>6s}" for m in MONTHS))
    for name, cycle in (("observed", cycle_obs), ("simulated", cycle_sim)):
        print(f"  {name:9s}" + "".join(f"{v:6.2f}" for v in cycle))
    path = args.plot or os.path.join(args.run_dir, "real_basin_fit.png")
    title = (f"{read_title(args.run_dir)}: reach {args.reach} against the observed flow,"
             f" {days[0]} to {days[-1]}")
    if plot(path, title, days, obs_mm, sim_mm, precip, daily):
        print(f"plot written to {path}")
    else:
        print("matplotlib is not importable (Debian: python3-matplotlib): no plot written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
