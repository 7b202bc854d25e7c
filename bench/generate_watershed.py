#!/usr/bin/env python3
"""Generates a synthetic VELK watershed of any size, for benchmarks.

    bench/generate_watershed.py --subbasins 100 --hrus 10 --years 10 --out /tmp/ws

writes a complete input directory: S subbasins of H HRUs each, a reach per
subbasin along one main stem (every subbasin's reach takes the outflow of the
subbasin above it) and a reservoir below the middle subbasin's reach, varied land covers (maize-soybean rotations in both
phases, grazed pasture, forest, residential land), four soils, one
weather-generator station per subbasin, and measured daily precipitation and
temperature (one gage per subbasin, up to 1800 gages) or fully generated
weather. The output is deterministic for a given set of arguments.
"""

from __future__ import annotations

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import velk_catalog as cat  # noqa: E402
from velk_inputs import (Basin, Groundwater, HruFiles, HruGeneral, MasterControl, Reach,  # noqa: E402
                         Subbasin, basin_file, command, continuation, fertilizer_database,
                         freeze_thaw_file, groundwater_file, hru_general_file, join,
                         management_file, master_control_file, pesticide_database,
                         plant_database, precipitation_file, reach_file, Reservoir,
                         reservoir_file,
                         reach_water_quality_file, soil_chemistry_file, soil_file,
                         stream_quality_file, subbasin_file, synthetic_daily_weather,
                         temperature_file, tillage_database, urban_database,
                         weather_generator_file)

MAX_GAGES = 1800  # gages of one temperature file (its lines hold 20000 characters)
PRECIP_GAGES_PER_FILE = 300  # precipitation lines hold 1850 characters

# Land covers in the order they are dealt to the HRUs of a subbasin, with the
# soil they sit on and the curve number for that soil.
COVERS = [
    ("rotation", "siltloam.sol", "crop.chm", 78.0),
    ("pasture", "clayloam.sol", "grass.chm", 72.0),
    ("forest", "forestlm.sol", "grass.chm", 58.0),
    ("rotation_soy", "clayloam.sol", "crop.chm", 81.0),
    ("urban", "siltloam.sol", "grass.chm", 70.0),
    ("pasture", "sandloam.sol", "grass.chm", 49.0),
    ("forest", "sandloam.sol", "grass.chm", 45.0),
]


def management_for(cover: str, number: int, cn2: float):
    if cover == "rotation":
        return cat.maize_soybean(number, "Maize-soybean rotation, maize first", cn2)
    if cover == "rotation_soy":
        return cat.maize_soybean(number, "Maize-soybean rotation, soybean first", cn2,
                                 maize_first=False)
    if cover == "pasture":
        return cat.pasture(number, "Grazed pasture", cn2)
    if cover == "forest":
        return cat.forest(number, "Mixed forest", cn2)
    return cat.urban(number, "Residential area with lawns", cn2)


def hru_fractions(count: int) -> list[float]:
    """Unequal shares of a subbasin that add up to 1 (rounded to 1e-4)."""
    weights = [1.0 + 0.5 * ((k * 7) % 5) for k in range(count)]
    total = sum(weights)
    shares = [round(w / total, 4) for w in weights]
    shares[-1] = round(1.0 - sum(shares[:-1]), 4)
    return shares


def generate(out: str, subbasins: int, hrus: int, years: int, first_year: int,
             measured: bool, seed: int, daily_output: bool = False) -> None:
    if subbasins < 1 or hrus < 1 or years < 1:
        raise ValueError("subbasins, HRUs per subbasin and years must be at least 1")
    if subbasins > 99999 or hrus > 999:
        raise ValueError("at most 99999 subbasins of 999 HRUs (file names have 13 characters)")
    os.makedirs(out, exist_ok=True)

    def write(name: str, text: str) -> None:
        with open(os.path.join(out, name), "w") as f:
            f.write(text)

    gages = min(subbasins, MAX_GAGES)
    stations = []
    fig = []
    for i in range(1, subbasins + 1):
        # Stations spread over a degree of latitude and 300 m of elevation.
        latitude = 41.0 + (i % 97) / 97.0
        elevation = 250.0 + (i * 37) % 300
        station = cat.shifted_station(f"station {i}", round(latitude, 2), elevation,
                                      warmer_c=round(-0.0065 * (elevation - 310.0), 2),
                                      wetter=round(0.9 + 0.2 * ((i * 13) % 11) / 10.0, 3))
        if i <= gages:
            stations.append(station)
        write(f"{i:05d}.wgn", weather_generator_file(station))
        write(f"{i:05d}.gw", groundwater_file(
            Groundwater(shallow_storage_mm=400.0 + (i % 5) * 50.0, delay_days=20.0 + i % 20,
                        alpha=0.03 + (i % 4) * 0.01), f"Groundwater of subbasin {i}"))
        files = []
        for k, share in enumerate(hru_fractions(hrus), start=1):
            cover, soil, chemistry, cn2 = COVERS[(i + k - 2) % len(COVERS)]
            key = f"{i:05d}{k:03d}"
            general = HruGeneral(share, 40.0 + (k * 11) % 60, round(0.01 + ((i + k) % 9) * 0.01, 3),
                                 0.40 if cover == "forest" else 0.14,
                                 canopy_storage_mm=3.0 if cover == "forest" else 0.0,
                                 initial_residue_kg_ha=500.0 if cover != "forest" else 0.0)
            write(f"{key}.hru", hru_general_file(general, f"HRU {k} of subbasin {i}: {cover}"))
            write(f"{key}.mgt", management_file(management_for(cover, k, cn2)))
            files.append(HruFiles(f"{key}.hru", f"{key}.mgt", soil, chemistry, f"{i:05d}.gw"))
        area = round(5.0 + (i * 29) % 40, 1)
        gage = (i - 1) % gages + 1
        write(f"{i:05d}.sub", subbasin_file(Subbasin(
            i, area, round(latitude, 2), elevation, f"{i:05d}.wgn", files, precip_gage=gage,
            temperature_gage=gage, solar_gage=gage, humidity_gage=gage, wind_gage=gage)))
        write(f"r{i:05d}.rte", reach_file(
            Reach(5.0 + 0.01 * i, 0.8, 0.002 + (i % 5) * 0.0005, 4.0 + i % 7),
            f"Main channel of reach {i}"))
        fig += [command("subbasin", 1, i, i, code_field=i), continuation(f"{i:05d}.sub")]
    write("reach.swq", reach_water_quality_file("In-stream water quality of every reach"))

    # The main stem from the top subbasin down to subbasin 1, with a
    # reservoir below the reach of the middle subbasin.
    reservoir_subbasin = (subbasins + 1) // 2
    upstream_km2 = sum(round(5.0 + (i * 29) % 40, 1) for i in range(reservoir_subbasin,
                                                                    subbasins + 1))
    location = subbasins
    inflow = subbasins
    for i in range(subbasins, 0, -1):
        if i < subbasins:
            location += 1
            fig.append(command("add", 5, location, i, inflow))
            inflow = location
        location += 1
        fig += [command("route", 2, location, i, inflow),
                continuation(f"r{i:05d}.rte", "reach.swq")]
        inflow = location
        if i == reservoir_subbasin:
            location += 1
            fig += [command("routres", 3, location, 1, inflow), continuation("res1.res")]
            inflow = location
    # Storage of about 60 mm over the area above the dam at the principal
    # spillway; the average release drains about 250 mm a year.
    principal = round(upstream_km2 * 6.0, 1)
    write("res1.res", reservoir_file(Reservoir(
        subbasin=reservoir_subbasin, start_year=first_year,
        emergency_area_ha=round(principal * 0.5, 1), emergency_volume_1e4m3=round(principal * 1.8, 1),
        principal_area_ha=round(principal * 0.35, 1), principal_volume_1e4m3=principal,
        initial_volume_1e4m3=round(principal * 0.9, 1),
        average_release_m3_s=round(upstream_km2 * 0.25e3 / 86400.0 / 365.0 * 1e3, 3),
        max_outflow_m3_s=round(max(50.0, upstream_km2 * 0.5), 1)),
        "Reservoir on the main stem"))
    fig.append(command("finish", 0, 0))
    write("fig.fig", join(fig))

    for name, soil in cat.SOILS.items():
        write(name, soil_file(soil))
    write("crop.chm", soil_chemistry_file(cat.CROPLAND_CHEMISTRY, "Soil chemistry of cropland"))
    write("grass.chm", soil_chemistry_file(cat.GRASSLAND_CHEMISTRY,
                                           "Soil chemistry of grassland and forest"))
    write("basin.bsn", basin_file(Basin(pet_method=1)))
    write("basin.wwq", stream_quality_file())
    write("velkftin.prm", freeze_thaw_file())
    write("plant.dat", plant_database(cat.PLANTS))
    write("till.dat", tillage_database(cat.TILLAGE))
    write("pest.dat", pesticide_database(cat.PESTICIDES))
    write("fert.dat", fertilizer_database(cat.FERTILIZERS))
    write("urban.dat", urban_database(cat.URBAN_TYPES))

    control = MasterControl(
        title=f"Synthetic watershed: {subbasins} subbasins of {hrus} HRUs, {years} years",
        years=years, first_year=first_year, first_day=1,
        last_day=0, skip_years=1 if years > 1 else 0, print_frequency=1 if daily_output else 0)
    if measured:
        pcp, tmp = synthetic_daily_weather(stations, first_year, years, seed)
        elevations = [int(s.elevation_m) for s in stations]
        per_file = min(gages, PRECIP_GAGES_PER_FILE)
        control.precip_files = []
        for first in range(0, gages, per_file):
            name = f"pcp{first // per_file + 1}.pcp"
            last = min(first + per_file, gages)
            write(name, precipitation_file(
                f"Synthetic precipitation gages {first + 1}-{last}", elevations[first:last],
                ((y, d, values[first:last]) for (y, d, values) in pcp)))
            control.precip_files.append(name)
        write("tmp1.tmp", temperature_file("Synthetic temperature gages", elevations, tmp))
        control.precip_gage_total, control.precip_gages_per_file = gages, per_file
        control.temp_gage_total = control.temp_gages_per_file = gages
    else:
        control.precip_source = control.temp_source = 2
        control.precip_files, control.temp_files = [], []
        control.precip_gage_total = control.precip_gages_per_file = 0
        control.temp_gage_total = control.temp_gages_per_file = 0
    write("file.cio", master_control_file(control))


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--subbasins", type=int, required=True, help="number of subbasins")
    parser.add_argument("--hrus", type=int, required=True, help="HRUs per subbasin")
    parser.add_argument("--years", type=int, default=10, help="simulated years (default 10)")
    parser.add_argument("--first-year", type=int, default=2001, help="first year (default 2001)")
    parser.add_argument("--weather", choices=["measured", "generated"], default="measured",
                        help="measured gage files (default) or generated weather")
    parser.add_argument("--seed", type=int, default=1, help="seed of the synthetic series")
    parser.add_argument("--daily-output", action="store_true",
                        help="print daily rows (every column) instead of monthly ones")
    parser.add_argument("--out", required=True, help="directory to write (created if needed)")
    args = parser.parse_args()
    generate(args.out, args.subbasins, args.hrus, args.years, args.first_year,
             args.weather == "measured", args.seed, args.daily_output)


if __name__ == "__main__":
    main()
