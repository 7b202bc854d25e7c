"""Database rows, soils, weather stations and management schedules of our own.

The values are plausible agronomic and hydrologic figures chosen for the VELK
example and benchmark watersheds (temperate humid climate, loess-derived and
glacial soils). They are rounded working values, not calibrated ones.
"""

from __future__ import annotations

from velk_inputs import (Fertilizer, Management, Operation, Pesticide, Plant, Soil,
                         SoilChemistry, Tillage, UrbanType, WeatherStats)

# Plant numbers
MAIZE, SOYBEAN, WINTER_WHEAT, PASTURE, FOREST, TURF, WATER = 1, 2, 3, 4, 5, 6, 7

PLANTS = [
    Plant(MAIZE, "MAIZ", 4, rue=39.0, harvest_index=0.50, max_lai=5.0, lai_x1=0.15, lai_y1=0.05,
          lai_x2=0.50, lai_y2=0.95, lai_decline=0.70, canopy_height_m=2.4, root_depth_m=1.8,
          t_opt=25.0, t_base=8.0, yield_n=0.014, yield_p=0.0017,
          n_fractions=(0.046, 0.018, 0.011), p_fractions=(0.0065, 0.0026, 0.0018),
          min_harvest_index=0.30, min_usle_c=0.20, max_conductance=0.0070, vpd_threshold=4.0,
          conductance_fraction=0.75, rue_decline_per_vpd=7.5, co2_high=660.0, rue_high=44.0,
          residue_decomposition=0.05, min_lai_dormancy=0.0,
          description="grain maize"),
    Plant(SOYBEAN, "SOYA", 1, rue=24.0, harvest_index=0.30, max_lai=3.0, lai_x1=0.15, lai_y1=0.05,
          lai_x2=0.50, lai_y2=0.95, lai_decline=0.60, canopy_height_m=0.8, root_depth_m=1.5,
          t_opt=25.0, t_base=10.0, yield_n=0.065, yield_p=0.0090,
          n_fractions=(0.052, 0.025, 0.017), p_fractions=(0.0072, 0.0030, 0.0024),
          min_harvest_index=0.01, min_usle_c=0.20, max_conductance=0.0070, vpd_threshold=4.0,
          conductance_fraction=0.75, rue_decline_per_vpd=8.0, co2_high=660.0, rue_high=33.0,
          residue_decomposition=0.05, min_lai_dormancy=0.0,
          description="soybean, a legume"),
    Plant(WINTER_WHEAT, "WHTW", 5, rue=30.0, harvest_index=0.42, max_lai=4.0, lai_x1=0.05,
          lai_y1=0.05, lai_x2=0.45, lai_y2=0.95, lai_decline=0.50, canopy_height_m=0.9,
          root_depth_m=1.3, t_opt=18.0, t_base=0.0, yield_n=0.023, yield_p=0.0031,
          n_fractions=(0.062, 0.022, 0.012), p_fractions=(0.0060, 0.0025, 0.0019),
          min_harvest_index=0.20, min_usle_c=0.03, max_conductance=0.0060, vpd_threshold=4.0,
          conductance_fraction=0.75, rue_decline_per_vpd=8.0, co2_high=660.0, rue_high=38.0,
          residue_decomposition=0.05, min_lai_dormancy=0.0,
          description="winter wheat"),
    Plant(PASTURE, "GRAS", 6, rue=33.0, harvest_index=0.90, max_lai=3.5, lai_x1=0.15,
          lai_y1=0.02, lai_x2=0.50, lai_y2=0.95, lai_decline=0.85, canopy_height_m=0.5,
          root_depth_m=1.3, t_opt=23.0, t_base=6.0, yield_n=0.022, yield_p=0.0028,
          n_fractions=(0.058, 0.023, 0.013), p_fractions=(0.0080, 0.0030, 0.0021),
          min_harvest_index=0.90, min_usle_c=0.003, max_conductance=0.0050, vpd_threshold=4.0,
          conductance_fraction=0.75, rue_decline_per_vpd=10.0, co2_high=660.0, rue_high=39.0,
          residue_decomposition=0.05, min_lai_dormancy=0.75,
          description="cool-season pasture grass"),
    Plant(FOREST, "FORM", 7, rue=16.0, harvest_index=0.76, max_lai=5.0, lai_x1=0.05,
          lai_y1=0.05, lai_x2=0.40, lai_y2=0.95, lai_decline=0.99, canopy_height_m=6.0,
          root_depth_m=3.5, t_opt=30.0, t_base=0.0, yield_n=0.0015, yield_p=0.0003,
          n_fractions=(0.0060, 0.0020, 0.0015), p_fractions=(0.0007, 0.0004, 0.0003),
          min_harvest_index=0.01, min_usle_c=0.001, max_conductance=0.0020, vpd_threshold=4.0,
          conductance_fraction=0.75, rue_decline_per_vpd=8.0, co2_high=660.0, rue_high=16.0,
          residue_decomposition=0.05, min_lai_dormancy=0.75, leaf_fraction=0.30,
          years_to_maturity=40, max_tree_biomass_t_ha=300.0, biomass_dieoff=0.10,
          root_shoot_start=0.30, root_shoot_maturity=0.25,
          description="mixed deciduous and conifer forest"),
    Plant(TURF, "TURF", 6, rue=32.0, harvest_index=0.90, max_lai=2.5, lai_x1=0.05, lai_y1=0.05,
          lai_x2=0.50, lai_y2=0.95, lai_decline=0.90, canopy_height_m=0.1, root_depth_m=1.0,
          t_opt=24.0, t_base=10.0, yield_n=0.025, yield_p=0.0030,
          n_fractions=(0.060, 0.023, 0.013), p_fractions=(0.0080, 0.0030, 0.0022),
          min_harvest_index=0.90, min_usle_c=0.003, max_conductance=0.0050, vpd_threshold=4.0,
          conductance_fraction=0.75, rue_decline_per_vpd=10.0, co2_high=660.0, rue_high=38.0,
          residue_decomposition=0.05, min_lai_dormancy=0.75,
          description="lawn and urban turf"),
    Plant(WATER, "WATR", 6, rue=0.0, harvest_index=0.0, max_lai=0.0, lai_x1=0.0, lai_y1=0.0,
          lai_x2=0.0, lai_y2=0.0, lai_decline=0.0, canopy_height_m=0.0, root_depth_m=0.0,
          t_opt=0.0, t_base=0.0, yield_n=0.0, yield_p=0.0, n_fractions=(0.0, 0.0, 0.0),
          p_fractions=(0.0, 0.0, 0.0), min_harvest_index=0.0, min_usle_c=0.0,
          max_conductance=0.0, vpd_threshold=0.0, conductance_fraction=0.0,
          rue_decline_per_vpd=0.0, co2_high=0.0, rue_high=0.0, residue_decomposition=0.0,
          min_lai_dormancy=0.0, description="open water"),
]

# Tillage numbers
CHISEL, FIELD_CULTIVATOR, TANDEM_DISK, NO_TILL = 1, 2, 3, 4

TILLAGE = [
    Tillage(CHISEL, "CHISEL", 0.45, 150.0, 25.0),
    Tillage(FIELD_CULTIVATOR, "FIELDCUL", 0.30, 75.0, 15.0),
    Tillage(TANDEM_DISK, "TANDDISK", 0.55, 100.0, 20.0),
    Tillage(NO_TILL, "NOTILL", 0.05, 25.0, 5.0),
]

# Pesticide numbers
HERBICIDE_A, HERBICIDE_B = 1, 2

PESTICIDES = [
    Pesticide(HERBICIDE_A, "Herbicide-A", 110.0, 0.45, 5.0, 55.0, 0.75, 35.0),
    Pesticide(HERBICIDE_B, "Herbicide-B", 290.0, 0.60, 8.0, 25.0, 0.75, 480.0),
]

# Fertilizer numbers
UREA, PHOSPHATE, DAIRY_MANURE, LAWN_MIX = 1, 2, 3, 4

FERTILIZERS = [
    Fertilizer(UREA, "UREA46", 0.460, 0.000, 0.000, 0.000, 1.000),
    Fertilizer(PHOSPHATE, "NP11-52", 0.110, 0.227, 0.000, 0.000, 1.000),
    Fertilizer(DAIRY_MANURE, "DAIRYMAN", 0.007, 0.003, 0.030, 0.007, 0.900,
               persistent_bacteria=0.0, less_persistent_bacteria=10000000.0,
               bacteria_partition=0.9),
    Fertilizer(LAWN_MIX, "LAWN20-5", 0.200, 0.022, 0.000, 0.000, 0.500),
]

RESIDENTIAL = 1

URBAN_TYPES = [
    UrbanType(RESIDENTIAL, "RESM", "Residential, medium density", 0.38, 0.30,
              0.24, 0.18, 225.0, 0.75, 550.0, 225.0, 7.0, 98.0),
]

# Soils: depth rows in mm, bulk density Mg/m3, available water mm/mm,
# conductivity mm/h, organic carbon %, texture %, rock %.
SILT_LOAM = Soil("Loess silt loam", "B", 1500.0,
                 depth_mm=[200, 500, 1000, 1500],
                 bulk_density=[1.35, 1.42, 1.48, 1.52],
                 available_water=[0.21, 0.20, 0.18, 0.16],
                 ksat_mm_h=[14.0, 9.0, 6.0, 4.5],
                 organic_carbon_pct=[2.0, 0.9, 0.4, 0.2],
                 clay_pct=[20, 26, 24, 20], silt_pct=[68, 62, 62, 64],
                 sand_pct=[12, 12, 14, 16], rock_pct=[0, 0, 1, 2],
                 albedo=0.13, usle_k=0.37)
CLAY_LOAM = Soil("Till clay loam", "C", 1200.0, crack_volume=0.40,
                 depth_mm=[250, 700, 1200],
                 bulk_density=[1.40, 1.50, 1.58],
                 available_water=[0.18, 0.15, 0.13],
                 ksat_mm_h=[5.0, 2.5, 1.2],
                 organic_carbon_pct=[2.4, 1.0, 0.4],
                 clay_pct=[32, 36, 34], silt_pct=[40, 36, 36],
                 sand_pct=[28, 28, 30], rock_pct=[2, 4, 6],
                 albedo=0.12, usle_k=0.28)
SANDY_LOAM = Soil("Sandy outwash", "A", 1800.0, crack_volume=0.05,
                  depth_mm=[150, 400, 800, 1200, 1800],
                  bulk_density=[1.45, 1.52, 1.58, 1.62, 1.65],
                  available_water=[0.13, 0.12, 0.10, 0.08, 0.07],
                  ksat_mm_h=[45.0, 38.0, 32.0, 40.0, 55.0],
                  organic_carbon_pct=[1.4, 0.7, 0.3, 0.15, 0.1],
                  clay_pct=[12, 14, 12, 8, 6], silt_pct=[25, 22, 18, 14, 10],
                  sand_pct=[63, 64, 70, 78, 84], rock_pct=[2, 3, 5, 8, 12],
                  albedo=0.16, usle_k=0.22)
FOREST_LOAM = Soil("Forest loam", "B", 2000.0,
                   depth_mm=[300, 1100],
                   bulk_density=[1.20, 1.45],
                   available_water=[0.19, 0.15],
                   ksat_mm_h=[25.0, 10.0],
                   organic_carbon_pct=[3.5, 0.8],
                   clay_pct=[16, 22], silt_pct=[44, 40],
                   sand_pct=[40, 38], rock_pct=[5, 12],
                   albedo=0.10, usle_k=0.24)

SOILS = {"siltloam.sol": SILT_LOAM, "clayloam.sol": CLAY_LOAM, "sandloam.sol": SANDY_LOAM,
         "forestlm.sol": FOREST_LOAM}

CROPLAND_CHEMISTRY = SoilChemistry(
    nitrate_mg_kg=[10.0, 6.0, 3.0, 2.0, 1.0],
    organic_n_mg_kg=[0.0] * 5,
    labile_p_mg_kg=[18.0, 8.0, 4.0, 2.0, 2.0],
    organic_p_mg_kg=[0.0] * 5,
    p_percolation=[10.0] * 5)
GRASSLAND_CHEMISTRY = SoilChemistry(
    nitrate_mg_kg=[5.0, 3.0, 2.0, 1.0, 1.0],
    organic_n_mg_kg=[0.0] * 5,
    labile_p_mg_kg=[8.0, 4.0, 2.0, 2.0, 2.0],
    organic_p_mg_kg=[0.0] * 5,
    p_percolation=[10.0] * 5)

# A station of a humid continental climate near 41.5 N (mean annual
# precipitation about 890 mm). Other stations are shifted from it.
BASE_STATION = WeatherStats(
    name="upland station",
    latitude=41.55, elevation_m=310.0,
    tmax=[-1.5, 1.2, 7.5, 15.0, 21.5, 26.8, 28.9, 27.8, 24.0, 17.2, 9.0, 1.8],
    tmin=[-11.0, -8.9, -3.6, 2.5, 8.4, 13.9, 16.5, 15.3, 10.5, 3.9, -2.1, -8.2],
    tmax_sd=[5.5, 5.6, 6.0, 5.8, 4.8, 3.9, 3.2, 3.3, 4.2, 5.0, 5.4, 5.6],
    tmin_sd=[6.2, 6.3, 5.5, 4.7, 4.3, 3.6, 3.0, 3.2, 4.2, 4.6, 5.2, 6.2],
    precip_mm=[32.0, 30.0, 58.0, 88.0, 110.0, 118.0, 102.0, 98.0, 82.0, 65.0, 60.0, 42.0],
    precip_sd=[4.5, 4.4, 6.0, 8.5, 9.8, 11.5, 11.8, 11.0, 10.2, 8.0, 6.8, 5.2],
    precip_skew=[2.6, 2.5, 2.4, 2.3, 2.2, 2.4, 2.6, 2.7, 2.8, 2.5, 2.4, 2.6],
    wet_after_dry=[0.20, 0.19, 0.24, 0.27, 0.30, 0.29, 0.25, 0.24, 0.22, 0.21, 0.23, 0.21],
    wet_after_wet=[0.50, 0.48, 0.50, 0.52, 0.50, 0.46, 0.43, 0.44, 0.45, 0.46, 0.50, 0.52],
    wet_days=[8.5, 7.6, 10.5, 11.3, 12.4, 10.9, 9.6, 9.3, 8.4, 8.4, 9.5, 9.2],
    max_halfhour_mm=[6.0, 6.5, 10.5, 17.0, 24.0, 32.0, 35.0, 31.0, 25.0, 15.0, 10.0, 7.0],
    solar_mj=[6.5, 9.5, 13.0, 17.5, 21.0, 23.5, 23.0, 20.5, 16.0, 11.2, 7.0, 5.5],
    humidity=[0.74, 0.72, 0.68, 0.63, 0.64, 0.66, 0.69, 0.72, 0.72, 0.69, 0.73, 0.76],
    wind_m_s=[4.9, 4.8, 5.1, 5.0, 4.3, 3.8, 3.3, 3.2, 3.6, 4.1, 4.7, 4.8])


def shifted_station(name: str, latitude: float, elevation_m: float, warmer_c: float,
                    wetter: float) -> WeatherStats:
    """The base station moved: temperatures raised by warmer_c, monthly
    precipitation and its spread scaled by wetter."""
    b = BASE_STATION
    return WeatherStats(
        name=name, latitude=latitude, elevation_m=elevation_m,
        tmax=[round(t + warmer_c, 2) for t in b.tmax],
        tmin=[round(t + warmer_c, 2) for t in b.tmin],
        tmax_sd=b.tmax_sd, tmin_sd=b.tmin_sd,
        precip_mm=[round(p * wetter, 1) for p in b.precip_mm],
        precip_sd=[round(p * wetter, 2) for p in b.precip_sd],
        precip_skew=b.precip_skew, wet_after_dry=b.wet_after_dry,
        wet_after_wet=b.wet_after_wet, wet_days=b.wet_days,
        max_halfhour_mm=[round(p * wetter, 2) for p in b.max_halfhour_mm],
        solar_mj=b.solar_mj, humidity=b.humidity, wind_m_s=b.wind_m_s)


# ---------------------------------------------------------------------------
# Management schedules. None closes a year of the schedule.


def maize_year(cn_tilled: float = 77.0) -> list:
    return [
        Operation(6, 4, 20, int1=CHISEL, reals=[cn_tilled]),
        Operation(3, 4, 28, int1=PHOSPHATE, reals=[120.0, 0.2]),
        Operation(6, 5, 2, int1=FIELD_CULTIVATOR, reals=[cn_tilled]),
        Operation(1, 5, 5, int1=MAIZE, reals=[1650.0]),
        Operation(4, 5, 6, int1=HERBICIDE_A, reals=[1.5]),
        Operation(3, 6, 12, int1=UREA, reals=[250.0, 0.0]),
        Operation(5, 10, 15, reals=[cn_tilled - 2.0]),
        None,
    ]


def soybean_year(cn_tilled: float = 75.0) -> list:
    return [
        Operation(6, 5, 8, int1=FIELD_CULTIVATOR, reals=[cn_tilled]),
        Operation(1, 5, 18, int1=SOYBEAN, reals=[1350.0]),
        Operation(4, 5, 19, int1=HERBICIDE_B, reals=[1.0]),
        Operation(5, 10, 5, reals=[cn_tilled - 2.0]),
        None,
    ]


def maize_soybean(number: int, title: str, cn2: float, maize_first: bool = True) -> Management:
    years = maize_year() + soybean_year() if maize_first else soybean_year() + maize_year()
    return Management(title=title, management_number=number, cn2=cn2, biomix=0.2, usle_p=1.0,
                      schedule=years)


def pasture(number: int, title: str, cn2: float) -> Management:
    return Management(
        title=title, management_number=number, growing=True, land_cover=PASTURE, lai=1.5,
        biomass_kg_ha=1500.0, heat_units=1700.0, cn2=cn2, biomix=0.3,
        graze_min_biomass_kg_ha=800.0,
        schedule=[
            Operation(3, 4, 10, int1=DAIRY_MANURE, reals=[2000.0, 0.5]),
            Operation(9, 5, 15, int1=150, int2=DAIRY_MANURE, reals=[25.0, 5.0, 12.0]),
            None,
        ])


def forest(number: int, title: str, cn2: float) -> Management:
    return Management(title=title, management_number=number, growing=True, land_cover=FOREST,
                      lai=2.0, biomass_kg_ha=150000.0, heat_units=2000.0, cn2=cn2, biomix=0.3,
                      schedule=[])


def urban(number: int, title: str, cn2: float) -> Management:
    return Management(
        title=title, management_number=number, growing=True, land_cover=TURF, lai=1.5,
        biomass_kg_ha=1200.0, heat_units=1800.0, cn2=cn2, biomix=0.2, urban_method=2,
        urban_type=RESIDENTIAL,
        schedule=[
            Operation(3, 4, 25, int1=LAWN_MIX, reals=[120.0, 0.0]),
            Operation(3, 9, 10, int1=LAWN_MIX, reals=[80.0, 0.0]),
            None,
        ])
