"""Writers of VELK input files.

Each function returns the text of one input file, laid out line by line and
column by column as VELK reads it. Value lines read as free-format items
carry the value first and a short label after it; fixed-column fields are
written right-aligned in their columns. Every function takes the values it
writes as arguments (with plausible defaults), so that the bundled example,
the test fixtures and the benchmark generator share one layout of each file.
"""

from __future__ import annotations

import math
import random
from dataclasses import dataclass, field
from typing import Iterable, Sequence

# ---------------------------------------------------------------------------
# Line helpers


def real_text(v: float) -> str:
    """A real written with a decimal point and without trailing zeros."""
    if v == 0:
        return "0.0"
    text = f"{v:.6f}".rstrip("0")
    return text + "0" if text.endswith(".") else text


def value(v, label: str) -> str:
    """A free-format value line: the value right-aligned in 16 columns, then
    a label. Integers are written as integers, reals with a decimal point."""
    text = str(v) if isinstance(v, int) else real_text(v)
    return f"{text:>16}    | {label}"


def name13(name: str) -> str:
    """A 13-column file-name field (blank when the name is empty)."""
    if len(name) > 13:
        raise ValueError(f"file name {name!r} is longer than 13 characters")
    return name.ljust(13)


def name_line(name: str, label: str) -> str:
    return name13(name) + "    | " + label


def fixed_reals(values: Sequence[float], width: int, decimals: int) -> str:
    """Reals right-aligned in fields of the given width, each written with a
    decimal point (so the implied decimals of the field do not apply)."""
    out = []
    for v in values:
        text = f"{v:{width}.{decimals}f}"
        if len(text) > width:
            raise ValueError(f"{v} does not fit in {width} columns")
        out.append(text)
    return "".join(out)


def join(lines: Iterable[str]) -> str:
    return "".join(line.rstrip() + "\n" for line in lines)


# ---------------------------------------------------------------------------
# Master control file


@dataclass
class MasterControl:
    title: str = "VELK watershed"
    routing_file: str = "fig.fig"
    years: int = 1
    first_year: int = 2001
    first_day: int = 1
    last_day: int = 365
    precip_source: int = 1
    time_step_minutes: int = 0
    rain_distribution: int = 0
    rain_exponent: float = 1.3
    precip_files: list[str] = field(default_factory=lambda: ["pcp1.pcp"])
    precip_gage_total: int = 1
    precip_gages_per_file: int = 1
    temp_source: int = 1
    temp_files: list[str] = field(default_factory=lambda: ["tmp1.tmp"])
    temp_gage_total: int = 1
    temp_gages_per_file: int = 1
    solar_source: int = 2
    solar_gages: int = 0
    solar_file: str = ""
    humidity_source: int = 2
    humidity_gages: int = 0
    humidity_file: str = ""
    wind_source: int = 2
    wind_gages: int = 0
    wind_file: str = ""
    basin_file: str = "basin.bsn"
    plant_db: str = "plant.dat"
    tillage_db: str = "till.dat"
    pesticide_db: str = "pest.dat"
    fertilizer_db: str = "fert.dat"
    urban_db: str = "urban.dat"
    special_project_mode: int = 0
    print_frequency: int = 0
    skip_years: int = 0


def six_names(names: Sequence[str], first: int) -> str:
    return "".join(name13(n) for n in list(names)[first : first + 6])


def master_control_file(c: MasterControl) -> str:
    if len(c.precip_files) > 18 or len(c.temp_files) > 18:
        raise ValueError("at most 18 precipitation and 18 temperature files")
    title = c.title.ljust(240)[:240]
    lines = [
        "Master control file of a VELK watershed",
        "Title:",
        title[0:80],
        title[80:160],
        title[160:240],
        "Configuration and period:",
        name_line(c.routing_file, "routing configuration"),
        value(c.years, "simulation_years"),
        value(c.first_year, "first calendar year"),
        value(c.first_day, "first_day (julian day)"),
        value(c.last_day, "last_day (julian day)"),
        "Weather:",
        value(0, "random_generator_cycles"),
        value(c.precip_source, "precip_source (1 measured, 2 generated)"),
        value(c.time_step_minutes, "time_step_minutes"),
        value(c.rain_distribution, "rain_distribution"),
        value(c.rain_exponent, "rain_exponent"),
        value(len(c.precip_files), "precip_file_count"),
        value(c.precip_gage_total, "precip_gage_total"),
        value(c.precip_gages_per_file, "precip_gages_per_file"),
        value(c.temp_source, "temp_source (1 measured, 2 generated)"),
        value(len(c.temp_files), "temp_file_count"),
        value(c.temp_gage_total, "temp_gage_total"),
        value(c.temp_gages_per_file, "temp_gages_per_file"),
        value(c.solar_source, "solar_source"),
        value(c.solar_gages, "solar_gage_count"),
        value(c.humidity_source, "humidity_source"),
        value(c.humidity_gages, "humidity_gage_count"),
        value(c.wind_source, "wind_source"),
        value(c.wind_gages, "wind_gage_count"),
        value(0, "forecast_year"),
        value(0, "forecast_day"),
        value(0, "forecast_cycles"),
        "Precipitation files:",
        six_names(c.precip_files, 0),
        six_names(c.precip_files, 6),
        six_names(c.precip_files, 12),
        "Temperature files:",
        six_names(c.temp_files, 0),
        six_names(c.temp_files, 6),
        six_names(c.temp_files, 12),
        name_line(c.solar_file, "solar radiation file"),
        name_line(c.humidity_file, "relative humidity file"),
        name_line(c.wind_file, "wind speed file"),
        name_line("", "forecast statistics file"),
        "Watershed parameters:",
        name_line(c.basin_file, "basin parameter file"),
        "Databases:",
        name_line(c.plant_db, "plant database"),
        name_line(c.tillage_db, "tillage database"),
        name_line(c.pesticide_db, "pesticide database"),
        name_line(c.fertilizer_db, "fertilizer database"),
        name_line(c.urban_db, "urban database"),
        "Run mode:",
        value(c.special_project_mode, "special_project_mode"),
        value(0, "calibration_flag"),
        name_line("", "calibration file"),
        "Printing:",
        value(c.print_frequency, "print_frequency (0 monthly, 1 daily)"),
        value(c.skip_years, "skip_years"),
        value(0, "log_flow_output"),
        value(0, "pesticide_output"),
        "Print lists (a first entry of 0 prints every column):",
        "Reach output variables:",
        "   0" * 20,
        "Subbasin output variables:",
        "   0" * 15,
        "HRU output variables:",
        "   0" * 20,
        "Printed HRUs:",
        "   0" * 20,
        "Optional settings:",
        name_line("", "atmospheric deposition file"),
        value(0, "hourly_output"),
        value(0, "soil_storage_output"),
        value(0, "soil_nutrient_output"),
        value(0, "reach_routing_switch"),
        name_line("", "septic database"),
        value(0, "binary_output"),
        value(0, "water_quality_output"),
        value(0, "velocity_depth_output"),
        value(0, "snow_band_output"),
        value(0, "management_output"),
        value(0, "impoundment_output"),
        value(0, "calendar_dates"),
    ]
    assert len(lines) == 85
    return join(lines)


# ---------------------------------------------------------------------------
# Routing configuration


def command(label: str, icode: int, ic: int, inum1: int = 0, inum2: int = 0,
            inum3: int = 0, real_value: float | None = None, code_field: int = 0) -> str:
    line = " " + label[:9].ljust(9)
    line += "".join(f"{v:6d}" for v in (icode, ic, inum1, inum2, inum3))
    line += f"{real_value:6.3f}" if real_value is not None else " " * 6
    if code_field:
        line += f"{code_field:9d}"
    return line


def continuation(first: str, second: str = "") -> str:
    return " " * 10 + name13(first) + (name13(second) if second else "")


# ---------------------------------------------------------------------------
# Basin parameter file


@dataclass
class Basin:
    pet_method: int = 1
    rainfall_runoff_routing_option: int = 0
    instream_water_quality: int = 1
    stream_quality_file: str = "basin.wwq"
    routed_pesticide_id: int = 0


def basin_file(b: Basin) -> str:
    lines = [
        "Basin parameters of a VELK watershed",
        "Watershed-wide process parameters and method switches",
        "Snow and evaporation:",
        value(1.0, "snowfall_temp (deg C)"),
        value(0.5, "snowmelt_base_temp (deg C)"),
        value(4.2, "melt_factor_max (mm per deg C per day)"),
        value(1.8, "melt_factor_min (mm per deg C per day)"),
        value(0.7, "snowpack_temp_lag"),
        value(20.0, "snow_cover_full_depth (mm)"),
        value(0.45, "snow_cover_50pct_fraction"),
        value(b.pet_method, "pet_method (0 radiation, 1 combination, 2 temperature, 3 file)"),
        name_line("", "pet_file_name"),
        value(0.9, "ESCO copied to every HRU"),
        value(1.0, "EPCO copied to every HRU"),
        value(3.0, "evap_lai_limit"),
        value(0.0, "initial_soil_water_fraction (0: from annual precipitation)"),
        "Runoff, routing and sediment:",
        value(b.rainfall_runoff_routing_option, "rainfall_runoff_routing_option (0 daily)"),
        value(0, "crack_flow"),
        value(4.0, "surface_runoff_lag"),
        value(1.0, "peak_rate_adjust_sediment"),
        value(1.0, "peak_rate_adjust_channel"),
        value(0.0001, "channel_sediment_coef"),
        value(1.2, "channel_sediment_exp"),
        "Nutrients:",
        value(1.2, "rain_n_concentration (mg/l)"),
        value(0.0003, "humus_mineralization_rate"),
        value(20.0, "n_uptake_distribution"),
        value(20.0, "p_uptake_distribution"),
        value(0.2, "nitrate_percolation_coef"),
        value(10.0, "phosphorus_percolation_coef"),
        value(175.0, "phosphorus_partition_coef"),
        value(0.4, "phosphorus_availability_index"),
        value(0.05, "residue_decomposition_coef"),
        "Pesticides:",
        value(0.5, "pesticide_percolation_coef"),
        "Subbasin loads:",
        value(0, "subbasin_algae_cbod_loads"),
        "Bacteria (rates per day):",
        value(1.2, "bact_p_soln_dieoff"),
        value(0.0, "bact_p_soln_growth"),
        value(1.5, "bact_lp_soln_dieoff"),
        value(0.0, "bact_lp_soln_growth"),
        value(0.04, "bact_p_sorbed_dieoff"),
        value(0.0, "bact_p_sorbed_growth"),
        value(0.08, "bact_lp_sorbed_dieoff"),
        value(0.0, "bact_lp_sorbed_growth"),
        value(80.0, "bact_soil_partition"),
        value(1.07, "bact_temp_factor"),
        value(0.15, "bact_p_washoff_fraction"),
        value(0.15, "bact_lp_washoff_fraction"),
        value(0.2, "bact_p_foliage_dieoff"),
        value(0.0, "bact_p_foliage_growth"),
        value(0.3, "bact_lp_foliage_dieoff"),
        value(0.0, "bact_lp_foliage_growth"),
        "   0    | halfhour_rain_method (0 drawn each day)",
        "Channels:",
        value(0, "routing_method (0 variable storage, 1 Muskingum)"),
        value(0.75, "muskingum_weight_normal"),
        value(0.25, "muskingum_weight_low"),
        value(0.2, "muskingum_x"),
        value(0, "channel_degradation"),
        value(b.instream_water_quality, "instream_water_quality"),
        name_line(b.stream_quality_file, "stream water-quality file"),
        value(0.0, "transmission_loss_to_deep_fraction"),
        value(0.6, "reach_evaporation_adjust"),
        value(b.routed_pesticide_id, "routed_pesticide_id"),
        value(0, "cn_method (0 soil moisture)"),
        value(1.0, "cn_plant_et_coef"),
        value(1.3, "denitrification_rate_exp"),
        value(1.1, "denitrification_water_threshold"),
        value(0.15, "manure_active_bacteria_fraction"),
        value(10.0, "bact_percolation_coef"),
        value(0.0, "bact_lp_min_daily_loss"),
        value(0.0, "bact_p_min_daily_loss"),
        value(0.0, "reach_bact_lp_dieoff"),
        value(0.0, "reach_bact_p_dieoff"),
        value(0.0, "reservoir_bact_lp_dieoff"),
        value(0.0, "reservoir_bact_p_dieoff"),
        value(0.0, "subdaily_uh_time_base_adjust"),
        value(5000.0, "impervious_layer_depth (mm)"),
        value(0.0, "drain_depth (mm)"),
        value(0.0, "drain_time (h)"),
        value(0.0, "drain_lag (h)"),
        value(0.000862, "frozen_soil_cn_adjust"),
        value(-1.0, "dormancy_threshold_hours (negative: from latitude)"),
        value(1.0, "cn_retention_max_adjust"),
        value(0.5, "n_fixation_coef"),
        value(20.0, "n_fixation_max (kg/ha)"),
        value(0.2, "anion_exclusion_fraction"),
        value(0.0, "channel_org_n_factor"),
        value(0.0, "channel_org_p_factor"),
        value(5.0, "groundwater_nitrate_half_life (days)"),
        "In-stream rates of the basin:",
        value(0.1, "nh3_oxidation_rate"),
        value(0.1, "no2_oxidation_rate"),
        value(0.02, "org_n_hydrolysis_rate"),
        value(0.35, "org_p_decay_rate"),
        value(0.01, "min_residue_decay"),
        value(0, "c_factor_method"),
        value(0.3, "residue_cover_coef"),
        value(0.0, "not used"),
        value(0, "carbon_model (0 static humus pools)"),
        value(0.184, "reservoir_settling_coef"),
        value(0.0, "bflo_dist"),
        value(1, "unit_hydrograph_type (1 triangular)"),
        value(1.0, "gamma_uh_alpha"),
        "Land_uses_excluded_from_storm-water_devices:",
        "",
        "Sub-daily_erosion_and_drains:",
        value(0.0, "splash_erosion_coef"),
        value(0.0, "rill_erodibility_multiplier"),
        value(0.0, "overland_erosion_exponent"),
        value(0, "subdaily_channel_sediment_model"),
        value(0.0, "cover_factor_scaling"),
        value(0.0, "channel_bed_d50"),
        value(0.0, "bed_sediment_geometric_sd"),
        value(0.0, "drain_effective_radius"),
        value(0.0, "drain_spacing"),
        value(10.0, "drainage_coefficient"),
        value(0.0, "pump_capacity"),
        value(0.0, "lateral_k_multiplier"),
        value(0, "tile_drain_equation"),
        value(0, "water_table_method"),
        value(0, "soil_p_model"),
        value(0.0, "impervious_abstraction (mm)"),
        value(0, "atmospheric_deposition_mode"),
        value(0.0, "retention_adjust_coef"),
        value(20.0, "max_depression_storage (mm)"),
        value(0, "dynamic_depression_storage"),
        value(0, "routing_unit_option"),
        value(0.0, "co2_trend_quadratic"),
        value(0.0, "co2_trend_linear"),
        value(0.0, "sedfil_lognormal_mean"),
        value(0.0, "sedfil_lognormal_sd"),
        value(0, "ec_salt_index"),
        value(0, "skip_land_phase"),
    ]
    assert len(lines) == 137, len(lines)
    return join(lines)


def stream_quality_file() -> str:
    lines = [
        "Stream water quality of a VELK watershed",
        value(0, "light_averaging_option"),
        value(2, "algal_growth_option"),
        value(50.0, "chla_to_algae_ratio"),
        value(0.08, "algal_n_fraction"),
        value(0.015, "algal_p_fraction"),
        value(1.6, "o2_per_nh3_oxidized"),
        value(2.0, "o2_per_algal_growth"),
        value(3.5, "o2_per_algal_respiration"),
        value(1.1, "o2_per_no2_oxidized"),
        value(2.0, "algal_max_growth_rate (per day)"),
        value(0.15, "algal_respiration_rate (per day)"),
        value(0.3, "daylight_fraction"),
        value(0.75, "light_half_saturation"),
        value(0.02, "n_half_saturation (mg/l)"),
        value(0.025, "p_half_saturation (mg/l)"),
        value(1.0, "light_extinction_nonalgal (per m)"),
        value(0.03, "light_extinction_linear"),
        value(0.054, "light_extinction_nonlinear"),
        value(0.5, "algal_n_preference"),
        value(40.0, "subbasin_chla_coef"),
    ]
    return join(lines)


def freeze_thaw_file() -> str:
    return join([
        value(1.0, "soil_conductivity_factor"),
        value(1.0, "snow_conductivity_factor"),
        value(0, "csv_output (1 writes the soil-temperature files)"),
        value(0.0, "not used"),
        value(0.02, "frozen_ksat_reduction_per_cm"),
    ])


# ---------------------------------------------------------------------------
# Databases


@dataclass
class Plant:
    number: int
    name: str
    plant_type: int
    rue: float
    harvest_index: float
    max_lai: float
    lai_x1: float
    lai_y1: float
    lai_x2: float
    lai_y2: float
    lai_decline: float
    canopy_height_m: float
    root_depth_m: float
    t_opt: float
    t_base: float
    yield_n: float
    yield_p: float
    n_fractions: tuple[float, float, float]
    p_fractions: tuple[float, float, float]
    min_harvest_index: float
    min_usle_c: float
    max_conductance: float
    vpd_threshold: float
    conductance_fraction: float
    rue_decline_per_vpd: float
    co2_high: float
    rue_high: float
    residue_decomposition: float
    min_lai_dormancy: float
    leaf_fraction: float = 0.0
    years_to_maturity: int = 0
    max_tree_biomass_t_ha: float = 0.0
    light_extinction: float = 0.65
    biomass_dieoff: float = 0.0
    root_shoot_start: float = 0.4
    root_shoot_maturity: float = 0.2
    stover_removal: float = 0.0
    description: str = ""


def plant_database(plants: Sequence[Plant]) -> str:
    lines = []
    for p in plants:
        if len(p.name) != 4 or " " in p.name:
            raise ValueError(f"plant name {p.name!r} must be one word of 4 characters")
        lines.append(f"{p.number:4d}  {p.name}{p.plant_type:5d}")
        lines.append(" ".join(real_text(v) for v in (
            p.rue, p.harvest_index, p.max_lai, p.lai_x1, p.lai_y1, p.lai_x2, p.lai_y2,
            p.lai_decline, p.canopy_height_m, p.root_depth_m)))
        lines.append(" ".join(real_text(v) for v in (
            p.t_opt, p.t_base, p.yield_n, p.yield_p, *p.n_fractions, *p.p_fractions)))
        lines.append(" ".join(real_text(v) for v in (
            p.min_harvest_index, p.min_usle_c, p.max_conductance, p.vpd_threshold,
            p.conductance_fraction, p.rue_decline_per_vpd, p.co2_high, p.rue_high,
            p.residue_decomposition, p.min_lai_dormancy)))
        lines.append(f"{p.leaf_fraction:8.3f}{p.years_to_maturity:5d}"
                     + fixed_reals((p.max_tree_biomass_t_ha, p.light_extinction, p.biomass_dieoff,
                                    p.root_shoot_start, p.root_shoot_maturity, p.stover_removal),
                                   8, 3))
    return join(lines)


@dataclass
class Tillage:
    number: int
    name: str
    mixing_efficiency: float
    mixing_depth_mm: float
    random_roughness_mm: float


def tillage_database(rows: Sequence[Tillage]) -> str:
    # I4, 3X, A8, 8X, F8.3, 8X, F8.3, 8X, F8.3
    return join(
        f"{t.number:4d}   {t.name[:8]:<8}{'':8}{t.mixing_efficiency:8.3f}{'':8}"
        f"{t.mixing_depth_mm:8.3f}{'':8}{t.random_roughness_mm:8.3f}" for t in rows)


@dataclass
class Pesticide:
    number: int
    name: str
    koc: float
    washoff_fraction: float
    foliar_half_life_days: float
    soil_half_life_days: float
    application_efficiency: float
    solubility_mg_l: float


def pesticide_database(rows: Sequence[Pesticide]) -> str:
    # I3, A17, F10.1, F5.2, 2F8.1, F5.2, F11.3
    return join(
        f"{p.number:3d}{(' ' + p.name)[:17]:<17}{p.koc:10.1f}{p.washoff_fraction:5.2f}"
        f"{p.foliar_half_life_days:8.1f}{p.soil_half_life_days:8.1f}"
        f"{p.application_efficiency:5.2f}{p.solubility_mg_l:11.3f}" for p in rows)


@dataclass
class Fertilizer:
    number: int
    name: str
    mineral_n: float
    mineral_p: float
    organic_n: float
    organic_p: float
    ammonium_fraction: float
    persistent_bacteria: float = 0.0
    less_persistent_bacteria: float = 0.0
    bacteria_partition: float = 0.0


def fertilizer_database(rows: Sequence[Fertilizer]) -> str:
    # I4, 1X, A8, 6F8.3, 2F11.0 (the bacteria counts are written with a point)
    out = []
    for f in rows:
        out.append(
            f"{f.number:4d} {f.name[:8]:<8}"
            + fixed_reals((f.mineral_n, f.mineral_p, f.organic_n, f.organic_p,
                           f.ammonium_fraction, f.persistent_bacteria), 8, 3)
            + fixed_reals((f.less_persistent_bacteria,), 11, 0)
            + fixed_reals((f.bacteria_partition,), 11, 2))
    return join(out)


@dataclass
class UrbanType:
    number: int
    name: str
    description: str
    impervious_fraction: float
    connected_impervious_fraction: float
    curb_length_density: float
    washoff_coefficient: float
    max_solids_kg_curb_km: float
    half_buildup_days: float
    total_n_mg_kg: float
    total_p_mg_kg: float
    no3_mg_kg: float
    impervious_cn: float


def urban_database(rows: Sequence[UrbanType]) -> str:
    # I3, 1X, A4, 56X, 2F8.3, then 4X, 7F8.3, F6.1
    out = []
    for u in rows:
        description = (" " + u.description)[:56]
        out.append(f"{u.number:3d} {u.name[:4]:<4}{description:<56}"
                   + fixed_reals((u.impervious_fraction, u.connected_impervious_fraction), 8, 3))
        out.append("    " + fixed_reals((u.curb_length_density, u.washoff_coefficient,
                                         u.max_solids_kg_curb_km, u.half_buildup_days,
                                         u.total_n_mg_kg, u.total_p_mg_kg, u.no3_mg_kg), 8, 3)
                   + fixed_reals((u.impervious_cn,), 6, 1))
    return join(out)


# ---------------------------------------------------------------------------
# Subbasin and its weather statistics


@dataclass
class HruFiles:
    general: str
    management: str
    soil: str
    chemistry: str
    groundwater: str


@dataclass
class Subbasin:
    number: int
    area_km2: float
    latitude: float
    elevation_m: float
    weather_generator_file: str
    hrus: list[HruFiles]
    precip_gage: int = 1
    temperature_gage: int = 1
    solar_gage: int = 1
    humidity_gage: int = 1
    wind_gage: int = 1
    tributary_length_km: float = 5.0
    tributary_slope: float = 0.01
    tributary_width_m: float = 4.0
    tributary_conductivity_mm_hr: float = 2.0
    tributary_manning_n: float = 0.05
    co2_ppm: float = 380.0


def subbasin_file(s: Subbasin) -> str:
    zeros6 = fixed_reals([0.0] * 6, 8, 1)
    zeros10 = fixed_reals([0.0] * 10, 8, 1)
    lines = [
        f"Subbasin {s.number} of a VELK watershed",
        value(s.area_km2, "area_km2"),
        "Hargreaves and band snow parameters (read only in project mode 3)",
        "Location and weather gages:",
        value(s.latitude, "Latitude (degrees)"),
        value(s.elevation_m, "Elev (m)"),
        value(s.precip_gage, "precip_gage"),
        value(s.temperature_gage, "temperature_gage"),
        value(s.solar_gage, "solar_gage"),
        value(s.humidity_gage, "humidity_gage"),
        value(s.wind_gage, "wind_gage"),
        name_line(s.weather_generator_file, "weather-generator statistics file"),
        value(1, "forecast_region"),
        "Elevation bands (none):",
        "Band elevations (m):",
        zeros10,
        "Band area fractions:",
        zeros10,
        "Band initial snow water (mm):",
        zeros10,
        value(0.0, "precip_lapse_rate (mm per km)"),
        value(0.0, "temperature_lapse_rate (deg C per km)"),
        value(0.0, "initial snow water (mm)"),
        "Tributary channel:",
        value(s.tributary_length_km, "tributary channel length (km)"),
        value(s.tributary_slope, "tributary channel slope (m/m)"),
        value(s.tributary_width_m, "tributary channel width (m)"),
        value(s.tributary_conductivity_mm_hr, "tributary channel conductivity (mm/h)"),
        value(s.tributary_manning_n, "tributary channel Manning n"),
        "Impoundments:",
        name_line("", "pond and wetland file (none)"),
        "Water use:",
        name_line("", "water-use file (none)"),
        "Climate Change",
        value(s.co2_ppm, "co2_ppm"),
        "Monthly rainfall change (%), months 1-6 and 7-12:",
        zeros6,
        "",
        zeros6,
        "Monthly temperature change (deg C):",
        zeros6,
        "",
        zeros6,
        "Monthly radiation change:",
        zeros6,
        "",
        zeros6,
        "Monthly humidity change:",
        zeros6,
        "",
        zeros6,
        "HRUs:",
        value(len(s.hrus), "hru_count"),
        "HRU files: general, management, soil, soil chemistry, groundwater,",
        "conservation practice, septic, tile drainage",
        "",
        "",
        "",
        "",
        "",
        "",
    ]
    assert len(lines) == 61, len(lines)
    for h in s.hrus:
        lines.append(name13(h.general) + name13(h.management) + name13(h.soil)
                     + name13(h.chemistry) + name13(h.groundwater))
    return join(lines)


@dataclass
class WeatherStats:
    """Monthly statistics of a weather station, January first."""
    latitude: float
    elevation_m: float
    tmax: Sequence[float]
    tmin: Sequence[float]
    tmax_sd: Sequence[float]
    tmin_sd: Sequence[float]
    precip_mm: Sequence[float]
    precip_sd: Sequence[float]
    precip_skew: Sequence[float]
    wet_after_dry: Sequence[float]
    wet_after_wet: Sequence[float]
    wet_days: Sequence[float]
    max_halfhour_mm: Sequence[float]
    solar_mj: Sequence[float]
    humidity: Sequence[float]
    wind_m_s: Sequence[float]
    halfhour_years: float = 10.0
    name: str = "station"


def weather_generator_file(w: WeatherStats) -> str:
    def label(text: str, v: float) -> str:
        return f"{text[:12]:<12}{v:7.2f}"

    def row(values: Sequence[float], decimals: int = 2) -> str:
        if len(values) != 12:
            raise ValueError("a monthly row has 12 values")
        return fixed_reals(values, 6, decimals)

    lines = [
        f"Weather statistics: {w.name}",
        label("  LATITUDE =", w.latitude),
        label("  ELEV [m] =", w.elevation_m),
        label("  RAIN_YRS =", w.halfhour_years),
        row(w.tmax),
        row(w.tmin),
        row(w.tmax_sd),
        row(w.tmin_sd),
        row(w.precip_mm, 1),
        row(w.precip_sd),
        row(w.precip_skew),
        row(w.wet_after_dry),
        row(w.wet_after_wet),
        row(w.wet_days),
        row(w.max_halfhour_mm),
        row(w.solar_mj),
        row(w.humidity),
        row(w.wind_m_s),
    ]
    return join(lines)


# ---------------------------------------------------------------------------
# HRU files


@dataclass
class HruGeneral:
    subbasin_fraction: float
    slope_length_m: float = 60.0
    slope: float = 0.03
    overland_n: float = 0.14
    lateral_flow_lag_days: float = 0.0
    canopy_storage_mm: float = 0.0
    initial_residue_kg_ha: float = 0.0


def hru_general_file(h: HruGeneral, title: str) -> str:
    zero = 0.0
    lines = [
        title,
        value(h.subbasin_fraction, "subbasin_fraction"),
        value(h.slope_length_m, "SlpLgth (m)"),
        value(h.slope, "Slope (m/m)"),
        value(h.overland_n, "Ovrlnd_N"),
        value(h.lateral_flow_lag_days, "lateral_flow_lag_factor (days; 0: derived)"),
        value(zero, "flow_sediment_conc (mg/l)"),
        value(zero, "lateral_flow_slope_length_m (0: the slope length)"),
        value(h.canopy_storage_mm, "canopy_storage_max_mm"),
        value(zero, "ESCO (0: basin value)"),
        value(zero, "EPCO (0: basin value)"),
        value(h.initial_residue_kg_ha, "initial_residue_kg_ha"),
        value(zero, "enrichment_ratio_organic"),
        value(zero, "enrichment_ratio_phosphorus"),
        value(zero, "pothole_fraction"),
        value(zero, "spare_fraction_1"),
        value(zero, "spare_fraction_2"),
        "Pothole:",
        value(zero, "pothole_tile_rate_mm"),
        value(zero, "pothole_max_volume_mm"),
        value(zero, "pothole_initial_volume_mm"),
        value(zero, "pothole_normal_sediment_concentration"),
        value(zero, "pothole_nitrate_decay_rate"),
        value(zero, "impervious_layer_depth_mm (0: basin value)"),
        "Further parameters",
        "(a value of 0 takes the default",
        "or the basin value)",
        value(zero, "pothole_evap_coef"),
        value(zero, "lateral_no3_reduction_param"),
        value(zero, "carbon_model_rate_exponent"),
        value(zero, "carbon_model_humification_factor"),
        value(zero, "carbon_model_turnover_rate"),
        value(zero, "max_sediment_concentration_mg_l"),
        value(zero, "max_organic_n_concentration_mg_l"),
        value(zero, "max_organic_p_concentration_mg_l"),
        value(zero, "max_nitrate_concentration_mg_l"),
        value(zero, "max_soluble_p_concentration_mg_l"),
        value(zero, "pothole_soluble_p_decay_rate"),
        value(zero, "pothole_seepage_conductivity_mm_h"),
        value(zero, "spare_value_1"),
        value(zero, "nitrate_concentration_lag_days"),
        value(zero, "nitrate_concentration_log_exponent"),
        value(zero, "nitrate_concentration_log_coefficient"),
        value(zero, "surface_runoff_lag"),
        value(zero, "retention_adjust_coef"),
        value(zero, "humus_mineralization_rate"),
        value(zero, "denitrification_rate_exp"),
        value(zero, "nitrate_percolation_coef"),
        value(zero, "phosphorus_partition_coef"),
        value(zero, "phosphorus_availability_index"),
        value(zero, "denitrification_water_threshold"),
        value(0, "spare_switch_1"),
        value(0, "spare_switch_2"),
    ]
    assert len(lines) == 53, len(lines)
    return join(lines)


@dataclass
class Operation:
    """One scheduled operation; unused fields stay blank (read as 0)."""
    code: int
    month: int = 0
    day: int = 0
    heat_units: float | None = None
    int1: int | None = None
    int2: int | None = None
    int3: int | None = None
    reals: Sequence[float | None] = ()
    int4: int | None = None


END_OF_YEAR = None  # a blank line closes a year of the schedule

_REAL_FIELDS = ((12, 5), (6, 2), (11, 5), (4, 2), (6, 2), (5, 2))


def operation_line(op: Operation) -> str:
    # 1X,I2,1X,I2,1X,F8.3,1X,I2,1X,I4,1X,I3,1X,I2,1X,F12.5,1X,F6.2,1X,F11.5,
    # 1X,F4.2,1X,F6.2,1X,F5.2,I12
    def i(v, w):
        return " " * w if v is None else f"{v:{w}d}"

    def f(v, w, d):
        if v is None:
            return " " * w
        text = f"{v:{w}.{d}f}"
        if len(text) > w:
            raise ValueError(f"{v} does not fit F{w}.{d}")
        return text

    reals = list(op.reals) + [None] * (6 - len(op.reals))
    line = " " + (i(op.month, 2) if op.month else "  ") + " " + (i(op.day, 2) if op.day else "  ")
    line += " " + f(op.heat_units, 8, 3) + " " + i(op.code, 2)
    line += " " + i(op.int1, 4) + " " + i(op.int2, 3) + " " + i(op.int3, 2)
    parts = [f(v, w, d) for v, (w, d) in zip(reals, _REAL_FIELDS)]
    line += "".join(" " + p for p in parts)
    line += i(op.int4, 12)
    return line


@dataclass
class Management:
    title: str
    management_number: int
    land_cover: int = 0
    growing: bool = False
    lai: float = 0.0
    biomass_kg_ha: float = 0.0
    heat_units: float = 0.0
    biomix: float = 0.2
    cn2: float = 70.0
    usle_p: float = 1.0
    graze_min_biomass_kg_ha: float = 0.0
    filter_strip_width_m: float = 0.0
    urban_method: int = 0
    urban_type: int = 0
    schedule: Sequence[Operation | None] = ()


def management_file(m: Management) -> str:
    lines = [
        m.title,
        value(m.management_number, "management_number"),
        "Land cover at the start:",
        value(1 if m.growing else 0, "growing_flag"),
        value(m.land_cover, "land_cover (plant number)"),
        value(m.lai, "LAI"),
        value(m.biomass_kg_ha, "bio_ms (kg/ha)"),
        value(m.heat_units, "heat_units_to_maturity"),
        "General management:",
        value(m.biomix, "Biomix"),
        value(m.cn2, "CN2"),
        value(m.usle_p, "USLE_P"),
        value(m.graze_min_biomass_kg_ha, "graze_min_biomass_kg_ha"),
        value(m.filter_strip_width_m, "filter_strip_width_m"),
        "Urban:",
        value(m.urban_method, "urban_method (0 none, 1 regression, 2 build-up and wash-off)"),
        value(m.urban_type, "urban_type (urban database number)"),
        "Irrigation:",
        value(0, "irrsc (0: outside the watershed)"),
        value(0, "irrno"),
        value(0.0, "irrigation_min_stream_flow_m3_s"),
        value(0.0, "irrigation_max_diversion_mm"),
        value(0.0, "irrigation_flow_fraction"),
        "Tile drains:",
        value(0.0, "drain_depth_mm"),
        value(0.0, "tile_drain_time_h"),
        value(0.0, "drain_lag_h"),
        "Operation schedule:",
        " mo dy  hu-frac op int1 in2 i3       real 1 real 2      real 3  r4 real 5 r6",
        "",
    ]
    assert len(lines) == 30
    for op in m.schedule:
        lines.append("" if op is None else operation_line(op))
    return join(lines)


@dataclass
class Soil:
    name: str
    hydrologic_group: str
    max_root_depth_mm: float
    depth_mm: Sequence[float]
    bulk_density: Sequence[float]
    available_water: Sequence[float]
    ksat_mm_h: Sequence[float]
    organic_carbon_pct: Sequence[float]
    clay_pct: Sequence[float]
    silt_pct: Sequence[float]
    sand_pct: Sequence[float]
    rock_pct: Sequence[float]
    albedo: float
    usle_k: float
    anion_exclusion: float = 0.5
    crack_volume: float = 0.1


def soil_file(s: Soil) -> str:
    n = len(s.depth_mm)
    for row in (s.bulk_density, s.available_water, s.ksat_mm_h, s.organic_carbon_pct,
                s.clay_pct, s.silt_pct, s.sand_pct, s.rock_pct):
        if len(row) != n:
            raise ValueError(f"soil {s.name}: every layer row needs {n} values")
    if any(b <= a for a, b in zip([0.0, *s.depth_mm], s.depth_mm)):
        raise ValueError(f"soil {s.name}: depths must increase")

    def layer(label: str, values: Sequence[float], decimals: int = 2) -> str:
        return f" {label}".ljust(27) + fixed_reals(values, 12, decimals)

    lines = [
        f"Soil {s.name}",
        " Soil Name:".ljust(12) + s.name[:16],
        " Soil Hydrologic Group:".ljust(24) + s.hydrologic_group,
        " Maximum rooting depth [mm]:".ljust(28) + f"{s.max_root_depth_mm:12.2f}",
        " Porosity fraction from which anions are excluded:".ljust(51) + f"{s.anion_exclusion:5.3f}",
        " Crack volume potential of soil:".ljust(33) + f"{s.crack_volume:5.3f}",
        " Layer values from column 28:",
        layer("Depth [mm]:", s.depth_mm),
        layer("Bulk Density Moist [g/cc]:", s.bulk_density),
        layer("Ave. AW Incl. Rock Frag  :", s.available_water, 3),
        layer("Ksat. (est.) [mm/hr]     :", s.ksat_mm_h),
        layer("Organic Carbon [weight %]:", s.organic_carbon_pct),
        layer("Clay [weight %]          :", s.clay_pct),
        layer("Silt [weight %]          :", s.silt_pct),
        layer("Sand [weight %]          :", s.sand_pct),
        layer("Rock Fragments [vol. %]  :", s.rock_pct),
        layer("Soil Albedo (Moist)      :", [s.albedo]),
        layer("Erosion K                :", [s.usle_k], 3),
    ]
    return join(lines)


@dataclass
class SoilChemistry:
    nitrate_mg_kg: Sequence[float] = ()
    organic_n_mg_kg: Sequence[float] = ()
    labile_p_mg_kg: Sequence[float] = ()
    organic_p_mg_kg: Sequence[float] = ()
    p_percolation: Sequence[float] = ()
    pesticides: Sequence[tuple[int, float, float, float]] = ()


def soil_chemistry_file(c: SoilChemistry, title: str) -> str:
    def layer(label: str, values: Sequence[float]) -> str:
        if len(values) > 10:
            raise ValueError("at most 10 layers in a soil-chemistry row")
        return f" {label}".ljust(27) + fixed_reals(values, 12, 2)

    lines = [
        title,
        "Initial nutrient contents by soil layer (mg/kg):",
        "",
        layer("Soil NO3 [mg/kg]         :", c.nitrate_mg_kg),
        layer("Soil organic N [mg/kg]   :", c.organic_n_mg_kg),
        layer("Soil labile P [mg/kg]    :", c.labile_p_mg_kg),
        layer("Soil organic P [mg/kg]   :", c.organic_p_mg_kg),
        layer("P percolation coef.      :", c.p_percolation),
        "Initial pesticides:",
        " number  on foliage (kg/ha)  in soil (mg/kg)  enrichment ratio",
        "",
    ]
    for number, foliage, soil, enrichment in c.pesticides:
        lines.append(f"{number:8d}{real_text(foliage):>20}{real_text(soil):>17}"
                     f"{real_text(enrichment):>18}")
    return join(lines)


@dataclass
class Groundwater:
    shallow_storage_mm: float = 500.0
    deep_storage_mm: float = 1000.0
    delay_days: float = 30.0
    alpha: float = 0.05
    return_flow_threshold_mm: float = 200.0
    revap_coef: float = 0.02
    revap_threshold_mm: float = 300.0
    deep_fraction: float = 0.05
    water_table_height_m: float = 1.0
    specific_yield: float = 0.05
    nitrate_mg_l: float = 0.5
    soluble_p_mg_l: float = 0.02
    nitrate_half_life_days: float = 0.0
    organic_n_mg_l: float = 0.0
    organic_p_mg_l: float = 0.0
    deep_alpha: float = 0.005


def groundwater_file(g: Groundwater, title: str) -> str:
    return join([
        title,
        value(g.shallow_storage_mm, "SA_ST (mm)"),
        value(g.deep_storage_mm, "DA_ST (mm)"),
        value(g.delay_days, "GWdelay (days)"),
        value(g.alpha, "GWalpha (per day)"),
        value(g.return_flow_threshold_mm, "GWQmin (mm)"),
        value(g.revap_coef, "GWrevap"),
        value(g.revap_threshold_mm, "Revapmin (mm)"),
        value(g.deep_fraction, "Deepfr"),
        value(g.water_table_height_m, "water_table_height_m"),
        value(g.specific_yield, "specific_yield"),
        value(g.nitrate_mg_l, "shallow aquifer nitrate (mg/l)"),
        value(g.soluble_p_mg_l, "gw_solp_conc_mg_l"),
        value(g.nitrate_half_life_days, "nitrate half-life (days; 0: basin value)"),
        value(g.organic_n_mg_l, "groundwater_organic_n_mg_l"),
        value(g.organic_p_mg_l, "groundwater_organic_p_mg_l"),
        value(g.deep_alpha, "deep_aquifer_alpha (per day)"),
    ])


# ---------------------------------------------------------------------------
# Reaches and reservoirs


@dataclass
class Reach:
    width_m: float
    depth_m: float
    slope: float
    length_km: float
    manning_n: float = 0.04
    conductivity_mm_hr: float = 1.0
    erodibility: float = 0.1
    cover: float = 0.3
    bank_d50_um: float = 40.0
    bed_d50_um: float = 300.0


def reach_file(r: Reach, title: str) -> str:
    zeros12 = fixed_reals([0.0] * 12, 6, 2)
    lines = [
        title,
        value(r.width_m, "main channel width (m)"),
        value(r.depth_m, "main_channel_depth_m"),
        value(r.slope, "main channel slope (m/m)"),
        value(r.length_km, "main_channel_length_km"),
        value(r.manning_n, "main channel Manning n"),
        value(r.conductivity_mm_hr, "bed conductivity (mm/h)"),
        value(r.erodibility, "channel_erodibility_factor"),
        value(r.cover, "channel_cover_factor"),
        value(4.0, "width_depth_ratio"),
        value(0.05, "bank_alpha_per_day"),
        value(0, "hold_outflow_flag"),
        value(0.0, "eroded_organic_n_mg_kg (0: basin value)"),
        value(0.0, "eroded_organic_p_mg_kg (0: basin value)"),
        value(2.0, "main_channel_side_slope"),
        value(1.4, "bank_bulk_density (g/cm3)"),
        value(1.5, "bed_bulk_density (g/cm3)"),
        value(0.0, "bank_erodibility_coef (0: derived)"),
        value(0.0, "bed_erodibility_coef (0: derived)"),
        value(r.bank_d50_um, "bank_d50_um"),
        value(r.bed_d50_um, "bed_d50_um"),
        value(0.0, "bank_critical_shear (0: derived)"),
        value(0.0, "bed_critical_shear (0: derived)"),
        zeros12,
        value(0, "sediment_equation (0 transport capacity)"),
        value(0.0, "peak_rate_factor (0: basin value)"),
        value(0.0, "sediment_capacity_coef (0: basin value)"),
        value(0.0, "sediment_capacity_exp (0: basin value)"),
        zeros12,
        value(0.0, "salt_passthrough"),
        "  5.0 0.75  6.0 0.80  8.0 0.85  6.5 0.80    | water temperature: intercept and slope of winter, spring, summer, fall",
    ]
    assert len(lines) == 31
    return join(lines)


def reach_water_quality_file(title: str) -> str:
    lines = [
        title,
        "In-stream rates at 20 deg C:",
        value(1.0, "algae_settling_rate (m/day)"),
        value(0.05, "benthic_p_source_rate"),
        value(0.5, "benthic_nh4_source_rate"),
        value(0.05, "organic_n_settling_rate"),
        value(0.05, "organic_p_settling_rate"),
        value(0.0, "not used"),
        value(0.0, "not used"),
        value(1.7, "cbod_decay_rate"),
        value(1.0, "reaeration_rate"),
        value(0.36, "cbod_settling_rate"),
        value(2.0, "benthic_oxygen_demand"),
        value(0.0, "not used"),
        value(0.0, "not used"),
        value(0.55, "ammonium_oxidation_rate"),
        value(1.1, "nitrite_oxidation_rate"),
        value(0.21, "organic_n_hydrolysis_rate"),
        value(0.35, "organic_p_mineralization_rate"),
        "Pesticide in the reach:",
        value(0.007, "pesticide_reaction_rate"),
        value(0.01, "pesticide_volatilization_velocity"),
        value(0.001, "pesticide_partition_coef"),
        value(1.0, "pesticide_settling_velocity"),
        value(0.002, "pesticide_resuspension_velocity"),
        value(0.001, "pesticide_mixing_velocity"),
        value(0.0, "bed_pesticide_mg_m3"),
        value(0.05, "bed_pesticide_reaction_rate"),
        value(0.002, "pesticide_burial_velocity"),
        value(0.03, "active_bed_depth_m"),
    ]
    assert len(lines) == 30
    return join(lines)


@dataclass
class Reservoir:
    subbasin: int
    start_year: int
    emergency_area_ha: float
    emergency_volume_1e4m3: float
    principal_area_ha: float
    principal_volume_1e4m3: float
    initial_volume_1e4m3: float
    average_release_m3_s: float
    max_outflow_m3_s: float = 50.0
    min_outflow_m3_s: float = 0.02


def reservoir_file(r: Reservoir, title: str) -> str:
    def six(v: float) -> str:
        return " ".join(real_text(v) for _ in range(6))

    lines = [
        title,
        value(r.subbasin, "subbasin"),
        value(1, "start_month"),
        value(r.start_year, "start_year"),
        value(r.emergency_area_ha, "emergency_area_ha"),
        value(r.emergency_volume_1e4m3, "emergency volume (10^4 m3)"),
        value(r.principal_area_ha, "principal_area_ha"),
        value(r.principal_volume_1e4m3, "principal volume (10^4 m3)"),
        value(r.initial_volume_1e4m3, "initial volume (10^4 m3)"),
        value(40.0, "initial sediment (mg/l)"),
        value(10.0, "equilibrium sediment (mg/l)"),
        value(8.0, "median particle size (micrometres)"),
        value(0.2, "bottom_conductivity (mm/h)"),
        value(0, "outflow_method (0 average release rate)"),
        "Largest daily outflow (m3/s), months 1-6:",
        six(r.max_outflow_m3_s),
        "months 7-12:",
        six(r.max_outflow_m3_s),
        "Smallest daily outflow (m3/s), months 1-6:",
        six(r.min_outflow_m3_s),
        "months 7-12:",
        six(r.min_outflow_m3_s),
        value(r.average_release_m3_s, "average principal-spillway release (m3/s)"),
        name_line("", "measured monthly outflow file"),
        value(0, "flood_season_first_month"),
        value(0, "flood_season_last_month"),
        value(15, "target_days"),
        "Target storage (10^4 m3), months 1-6:",
        six(0.0),
        "months 7-12:",
        six(0.0),
        name_line("", "measured daily outflow file"),
        "Water use (10^4 m3 per day), months 1-6:",
        six(0.0),
        "months 7-12:",
        six(0.0),
        value(0.0, "water_use_return_fraction"),
        value(0.7, "evaporation_coef"),
        value(0.0, "min_release"),
        value(0.0, "target_fraction"),
        value(24, "release_steps_per_day"),
        value(0.0, "weir_factor_1"),
        value(0.0, "weir_factor_2"),
        value(0.0, "weir_factor_3"),
        value(0.0, "stage_area_coef"),
        value(0.0, "stage_volume_linear"),
        value(0.0, "stage_volume_quadratic"),
        value(0, "nutrient_method"),
    ]
    assert len(lines) == 48
    return join(lines)


# ---------------------------------------------------------------------------
# Measured weather


def days_in_year(year: int) -> int:
    return 366 if year % 4 == 0 else 365


def precipitation_file(title: str, elevations: Sequence[int],
                       rows: Iterable[tuple[int, int, Sequence[float]]]) -> str:
    """A daily precipitation gage file: (I4,I3) date and one F5.1 per gage."""
    lines = [title, "Daily precipitation (mm) of each gage", "Gage elevations (m):",
             "Elev  " + " " + "".join(f"{e:5d}" for e in elevations)]
    for year, day, values in rows:
        lines.append(f"{year:4d}{day:3d}" + fixed_reals(values, 5, 1))
    return join(lines)


def temperature_file(title: str, elevations: Sequence[int],
                     rows: Iterable[tuple[int, int, Sequence[tuple[float, float]]]]) -> str:
    """A daily temperature gage file: (I4,I3) date, then the maximum and the
    minimum (F5.1 each) of every gage."""
    lines = [title, "Daily maximum and minimum temperature (deg C) of each gage",
             "Gage elevations (m):",
             "Elev  " + " " + "".join(f"{e:10d}" for e in elevations)]
    for year, day, pairs in rows:
        flat = [v for pair in pairs for v in pair]
        lines.append(f"{year:4d}{day:3d}" + fixed_reals(flat, 5, 1))
    return join(lines)


def gage_series_file(title: str, rows: Iterable[tuple[int, int, Sequence[float]]]) -> str:
    """A daily solar, humidity or wind file: one title line, then (I4,I3) and
    one F8.3 per gage."""
    lines = [title]
    for year, day, values in rows:
        lines.append(f"{year:4d}{day:3d}" + fixed_reals(values, 8, 3))
    return join(lines)


def synthetic_daily_weather(stats: Sequence[WeatherStats], first_year: int, years: int,
                            seed: int):
    """Deterministic daily weather of several gages that share storms: a
    wet-dry Markov chain per month, exponential amounts scaled to the mean wet
    day, and temperatures around a smooth annual cycle with day-to-day
    persistence. Returns (precipitation rows, temperature rows)."""
    rng = random.Random(seed)
    month_start = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365]

    def month_of(day: int, leap: bool) -> int:
        for m in range(12):
            end = month_start[m + 1] + (1 if leap and m >= 1 else 0)
            if day <= end:
                return m
        return 11

    def smooth(values: Sequence[float], day: int, leap: bool) -> float:
        # Linear interpolation between mid-month values.
        length = 366 if leap else 365
        mids = [(month_start[m] + month_start[m + 1]) / 2 for m in range(12)]
        x = (day - 0.5) * 365 / length
        for m in range(12):
            a, b = m, (m + 1) % 12
            xa, xb = mids[a], mids[b] + (365 if b == 0 else 0)
            xx = x + (365 if x < mids[0] else 0)
            if xa <= xx <= xb:
                t = (xx - xa) / (xb - xa)
                return values[a] * (1 - t) + values[b] * t
        return values[0]

    # The smooth annual cycles of each station, for common and leap years.
    cycles = {}
    for leap in (False, True):
        length = 366 if leap else 365
        cycles[leap] = [[(smooth(st.tmax, d, leap), smooth(st.tmin, d, leap),
                          smooth(st.tmax_sd, d, leap), smooth(st.tmin_sd, d, leap))
                         for d in range(1, length + 1)] for st in stats]
        cycles[(leap, "month")] = [month_of(d, leap) for d in range(1, length + 1)]

    wet = False
    anomaly_max = [0.0] * len(stats)
    anomaly_min = [0.0] * len(stats)
    precip_rows, temp_rows = [], []
    ref = stats[0]
    mean_wet = [[st.precip_mm[m] / max(st.wet_days[m], 0.1) / 0.9 for m in range(12)]
                for st in stats]
    for year in range(first_year, first_year + years):
        leap = year % 4 == 0
        months = cycles[(leap, "month")]
        for day in range(1, days_in_year(year) + 1):
            m = months[day - 1]
            p_wet = ref.wet_after_wet[m] if wet else ref.wet_after_dry[m]
            wet = rng.random() < p_wet
            storm = -math.log(1.0 - rng.random()) if wet else 0.0
            amounts = []
            for k in range(len(stats)):
                if wet and rng.random() < 0.9:
                    local = storm * mean_wet[k][m] * (0.7 + 0.6 * rng.random())
                    amounts.append(round(max(local, 0.1), 1))
                else:
                    amounts.append(0.0)
            precip_rows.append((year, day, amounts))
            pairs = []
            shared = rng.gauss(0.0, 1.0)
            for k in range(len(stats)):
                anomaly_max[k] = 0.7 * anomaly_max[k] + 0.71 * (0.8 * shared + 0.6 * rng.gauss(0, 1))
                anomaly_min[k] = 0.7 * anomaly_min[k] + 0.71 * (0.8 * shared + 0.6 * rng.gauss(0, 1))
                tmax_c, tmin_c, tmax_sd, tmin_sd = cycles[leap][k][day - 1]
                wet_cooling = 2.0 if amounts[k] > 0 else 0.0
                tmax = round(tmax_c + anomaly_max[k] * tmax_sd * 0.8 - wet_cooling, 1)
                tmin = round(tmin_c + anomaly_min[k] * tmin_sd * 0.8, 1)
                if tmin > tmax - 1.0:
                    tmin = round(tmax - 1.0, 1)
                pairs.append((tmax, tmin))
            temp_rows.append((year, day, pairs))
    return precip_rows, temp_rows
