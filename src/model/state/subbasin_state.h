// One record per subbasin: parameters of its files, values derived from them,
// and the daily sums of its HRUs (daily).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct subbasin_state {
  FieldList fields{"subbasin_state"};

  Integer<1> landscape_routing_option{fields, "landscape_routing_option", {ext::subbasin_dim}};
  // Weight of plant ET in the daily retention update.
  Real<1> cn_plant_et_coef{fields, "cn_plant_et_coef", {ext::subbasin_dim}};
  Real<1> co2_ppm{fields, "co2_ppm", {ext::subbasin_dim}};
  // Shortest day length of the year.
  Real<1> min_day_length_hr{fields, "min_day_length_hr", {ext::subbasin_dim}};
  Real<1> dry_no3_kg_ha_yr{fields, "dry_no3_kg_ha_yr", {ext::subbasin_dim}};
  Real<1> dry_nh4_kg_ha_yr{fields, "dry_nh4_kg_ha_yr", {ext::subbasin_dim}};
  Real<1> rain_no3_mg_l_today{fields, "rain_no3_mg_l_today", {ext::subbasin_dim}};
  Real<1> rain_nh4_mg_l_today{fields, "rain_nh4_mg_l_today", {ext::subbasin_dim}};
  Real<1> dry_no3_kg_ha_today{fields, "dry_no3_kg_ha_today", {ext::subbasin_dim}};
  Real<1> dry_nh4_kg_ha_today{fields, "dry_nh4_kg_ha_today", {ext::subbasin_dim}};
  Integer<1> forecast_region{fields, "forecast_region", {ext::subbasin_dim}};
  Real<1> hargreaves_coef{fields, "hargreaves_coef", {ext::subbasin_dim}};
  Integer<1> first_hru{fields, "first_hru", {ext::subbasin_dim}};
  Integer<1> hru_count{fields, "hru_count", {ext::subbasin_dim}};
  Integer<1> humidity_gage{fields, "humidity_gage", {ext::subbasin_dim}};
  // Precipitation region 1..3 of the urban regressions.
  Integer<1> urban_load_region{fields, "urban_load_region", {ext::subbasin_dim}, {.start = 1}};
  // 1: monthly humidity is relative, 0: dew point.
  Integer<1> humidity_is_fraction{
      fields, "humidity_is_fraction", {ext::subbasin_dim}, {.start = 1}};
  Integer<1> precip_gage{fields, "precip_gage", {ext::subbasin_dim}};
  Integer<1> solar_gage{fields, "solar_gage", {ext::subbasin_dim}};
  // Ordinates of the unit hydrograph in use.
  Integer<1> unit_hydrograph_steps{fields, "unit_hydrograph_steps", {ext::subbasin_dim}};
  Integer<1> temperature_gage{fields, "temperature_gage", {ext::subbasin_dim}};
  Integer<1> wind_gage{fields, "wind_gage", {ext::subbasin_dim}};
  Real<1> cos_latitude{fields, "cos_latitude", {ext::subbasin_dim}};
  Real<1> sin_latitude{fields, "sin_latitude", {ext::subbasin_dim}};
  Real<1> annual_wet_days{fields, "annual_wet_days", {ext::subbasin_dim}};
  Real<1> annual_heat_units{fields, "annual_heat_units", {ext::subbasin_dim}};
  // Mm per km per wet day.
  Real<1> precip_lapse_rate{fields, "precip_lapse_rate", {ext::subbasin_dim}};
  Real<1> rain_nh4_mg_l{fields, "rain_nh4_mg_l", {ext::subbasin_dim}};
  Real<1> rain_no3_mg_l{fields, "rain_no3_mg_l", {ext::subbasin_dim}};
  Real<1> bacteria_less_persistent{
      fields, "bacteria_less_persistent", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> bacteria_persistent{
      fields, "bacteria_persistent", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> top_layer_bulk_density{
      fields, "top_layer_bulk_density", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Kg.
  Real<1> cbod_load{fields, "cbod_load", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Kg.
  Real<1> chlorophyll_a_load{
      fields, "chlorophyll_a_load", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Sand.
  Real<1> sediment_class_1_t{
      fields, "sediment_class_1_t", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Silt.
  Real<1> sediment_class_2_t{
      fields, "sediment_class_2_t", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Clay.
  Real<1> sediment_class_3_t{
      fields, "sediment_class_3_t", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Small aggregates.
  Real<1> sediment_class_4_t{
      fields, "sediment_class_4_t", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Large aggregates.
  Real<1> sediment_class_5_t{
      fields, "sediment_class_5_t", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Kg.
  Real<1> dissolved_oxygen_load{
      fields, "dissolved_oxygen_load", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> Elev{fields, "Elev", {ext::subbasin_dim}};  // m
  Real<1> et_mm{fields, "et_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Share of the watershed area.
  Real<1> watershed_fraction{fields, "watershed_fraction", {ext::subbasin_dim}};
  Real<1> groundwater_no3_kg_ha{
      fields, "groundwater_no3_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> groundwater_flow_mm{
      fields, "groundwater_flow_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> deep_aquifer_flow_mm{
      fields, "deep_aquifer_flow_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> area_km2{fields, "area_km2", {ext::subbasin_dim}};
  Real<1> Latitude{fields, "Latitude", {ext::subbasin_dim}};  // degrees
  Real<1> lateral_flow_mm{
      fields, "lateral_flow_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> tile_flow_mm{
      fields, "tile_flow_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> tile_soluble_p_kg_ha{
      fields, "tile_soluble_p_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> lateral_flow_no3_kg_ha{
      fields, "lateral_flow_no3_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Active mineral P of the top layer.
  Real<1> top_layer_mineral_p_b{
      fields, "top_layer_mineral_p_b", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Stable mineral P of the top layer.
  Real<1> top_layer_mineral_p_a{
      fields, "top_layer_mineral_p_a", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> surface_runoff_no3_kg_ha{
      fields, "surface_runoff_no3_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> top_layer_organic_n{
      fields, "top_layer_organic_n", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> top_layer_organic_p{
      fields, "top_layer_organic_p", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> liquid_precip_mm{
      fields, "liquid_precip_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> surface_runoff_mm{
      fields, "surface_runoff_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Active mineral P with sediment.
  Real<1> sediment_mineral_p_b_kg_ha{
      fields, "sediment_mineral_p_b_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Stable mineral P with sediment.
  Real<1> sediment_mineral_p_a_kg_ha{
      fields, "sediment_mineral_p_a_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_t{
      fields, "sediment_yield_t", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> percolation_mm{
      fields, "percolation_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> tile_no3_kg_ha{
      fields, "tile_no3_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> snowmelt_mm{fields, "snowmelt_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> soluble_p_kg_ha{
      fields, "soluble_p_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> routed_pesticide_soluble{
      fields, "routed_pesticide_soluble", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> routed_pesticide_sorbed{
      fields, "routed_pesticide_sorbed", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> precip_mm{fields, "precip_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> field_capacity_water_mm{
      fields, "field_capacity_water_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> surface_runoff_generated_mm{
      fields, "surface_runoff_generated_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> soil_water_mm{
      fields, "soil_water_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> time_of_concentration_hr{fields, "time_of_concentration_hr", {ext::subbasin_dim}};
  Real<1> transmission_loss_mm{
      fields, "transmission_loss_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> water_temperature_c{
      fields, "water_temperature_c", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> water_yield_mm{
      fields, "water_yield_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> organic_n_kg_ha{
      fields, "organic_n_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> organic_p_kg_ha{
      fields, "organic_p_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Divides the averaged daily water sums.
  Real<1> hru_fraction_sum{fields, "hru_fraction_sum", {ext::subbasin_dim}};
  // Integer field of the subbasin command line.
  Integer<1> gis_number{fields, "gis_number", {ext::subbasin_dim}};
  // Degrees C per km.
  Real<1> temperature_lapse_rate{fields, "temperature_lapse_rate", {ext::subbasin_dim}};
  Real<1> annual_mean_temp_c{fields, "annual_mean_temp_c", {ext::subbasin_dim}};
  // Erosion multiplier x USLE cover factor.
  Real<1> usle_factor_product{
      fields, "usle_factor_product", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> weather_station_elev_m{fields, "weather_station_elev_m", {ext::subbasin_dim}};  // m
  Real<1> weather_station_latitude{fields, "weather_station_latitude", {ext::subbasin_dim}};
  // Written at the subbasin number, read at the reach number.
  Real<1> pet_mm{fields, "pet_mm", {ext::reach_or_subbasin_plus1}, {.lifecycle = Lifecycle::daily}};
  Real<1> subdaily_erosion_factor{fields, "subdaily_erosion_factor", {ext::subbasin_dim}};
  // Mm lost to the soil by the storm-water basins today.
  Real<1> bmp_recharge{fields, "bmp_recharge", {ext::subbasin_dim}};
  // Sum of HRU area share x CN2.
  Real<1> area_weighted_cn2{fields, "area_weighted_cn2", {ext::subbasin_dim}};
  Integer<1> sedfil_count{fields, "sedfil_count", {ext::subbasin_dim}};
  Real<1> bmp_impervious_area_ha{fields, "bmp_impervious_area_ha", {ext::subbasin_dim}};
  Real<1> bmp_urban_area_ha{fields, "bmp_urban_area_ha", {ext::subbasin_dim}};
  // Ion, subbasin; kept in single precision.
  Single<2> salt_load{
      fields, "salt_load", {ext::fixed<10>, ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Urban land-use codes not irrigated from retention-irrigation basins.
  Text<4, 2> ri_excluded_land_uses{
      fields, "ri_excluded_land_uses", {ext::subbasin_dim, ext::fixed<30>}};
  Integer<1> ri_excluded_land_use_count{fields, "ri_excluded_land_use_count", {ext::subbasin_dim}};
  Real<1> ri_irrigated_area_km2{fields, "ri_irrigated_area_km2", {ext::subbasin_dim}};
  Integer<1> ri_count{fields, "ri_count", {ext::subbasin_dim}};
  Integer<1> urban_bmp_land_use_count{fields, "urban_bmp_land_use_count", {ext::subbasin_dim}};
  // Written at the subbasin number, read at the reach number.
  Integer<1> max_lag_steps{fields, "max_lag_steps", {ext::four_subbasins}, {.start = 1}};
  // Soil ice as water.
  Real<1> si_mm{fields, "si_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Frozen-soil conductivity factor.
  Real<1> ir_mm{fields, "ir_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> snow_water_mm{
      fields, "snow_water_mm", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};

  // Daily sums of the land phase.
  Real<1> groundwater_soluble_p_kg_ha{
      fields, "groundwater_soluble_p_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> tile_soluble_p_sum_kg_ha{
      fields, "tile_soluble_p_sum_kg_ha", {ext::subbasin_dim}, {.lifecycle = Lifecycle::daily}};
  // Pesticide slot, subbasin.
  Real<2> surface_pesticide{fields,
                            "surface_pesticide",
                            {ext::pesticide_slot_dim, ext::subbasin_dim},
                            {.lifecycle = Lifecycle::daily}};
};

}  // namespace velk
