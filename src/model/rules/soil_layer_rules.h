// Rules that derive the soil-layer values of an HRU from the soil file: input
// bounds and defaults, water retention and storage, and the starting carbon
// pools of carbon model 2. Pure functions, called by the readers and the set-up.
#pragma once

namespace velk {

// Soil-file bounds and defaults of one layer.
double bounded_rock_pct(double rock_pct);
double bounded_available_water_capacity(double awc);
double bounded_organic_carbon_pct(double organic_carbon_pct);
double organic_n_pct_from_carbon(double organic_carbon_pct);
double bounded_bulk_density(double bulk_density);
double soil_row14_p_input(double given);
// Saturated conductivity, mm/h; 0 or less takes the default of the hydrologic
// soil group ("A" 50, "B" 20, "C" 5, "D" 2, any other character 10).
double layer_ksat_mm_h(double given, char hydrologic_group);

// Porosity, wilting point and field capacity (volume fractions) of a layer.
struct LayerRetention {
  double porosity = 0;
  double wilting_point_fraction = 0;
  double field_capacity_fraction = 0;
  double drainable_porosity_factor = 0;  // water-table depth change per mm of soil water
};
LayerRetention layer_water_retention(double bulk_density, double available_water_capacity,
                                     double clay_pct);

// Water storage of a layer of the given thickness and bottom depth, mm.
struct LayerStorage {
  double pore_volume_mm = 0;
  double sol_ul = 0;  // wilting point to saturation
  double sol_fc = 0;  // wilting point to field capacity
  double sol_st = 0;  // initial water above wilting point
  double percolation_travel_time_h = 0;
  double wilting_point_mm = 0;
  double max_crack_volume_mm = 0;
  double crack_volume_mm = 0;
};
LayerStorage layer_water_storage(const LayerRetention& retention, double thickness_mm,
                                 double depth_mm, double ksat_mm_h, double crack_volume_potential,
                                 double initial_soil_water_fraction);

// Soil mass of a layer, kg/ha.
double layer_soil_mass_kg_ha(double thickness_mm, double bulk_density);

// Coarse-fragment factor that replaces the rock percent of layer 1.
double rock_fragment_factor(double rock_pct);

// Starting pools of carbon model 2 in one layer, kg/ha.
struct CarbonModel2Pools {
  double sol_BMC = 0;
  double sol_BMN = 0;
  double sol_HSC = 0;
  double sol_HSN = 0;
  double sol_HPC = 0;
  double sol_HPN = 0;
  double sol_LM = 0;
  double sol_LMC = 0;
  double sol_LMN = 0;
  double sol_LS = 0;
  double sol_LSC = 0;
  double sol_LSN = 0;
  double structural_lignin = 0;
  double structural_lignin_c = 0;
  double structural_nonlignin_c = 0;
};
// humus_n_kg_ha is the stable plus active organic nitrogen of the layer.
CarbonModel2Pools carbon_model2_start(double thickness_mm, double bulk_density, double rock_pct,
                                      double organic_carbon_pct, double humus_n_kg_ha,
                                      double residue_kg_ha);

}  // namespace velk
