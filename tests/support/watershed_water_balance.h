// The water balance of a whole watershed over a run, taken while the program
// runs: the precipitation on the HRUs, the septic effluent of their drain
// fields and the rain on the surfaces of ponds and wetlands leave as
// evapotranspiration, evaporation from ponds, wetlands, potholes and the
// in-HRU urban storm-water devices, revap from the shallow aquifers, recharge
// of the deep aquifers and the water the routing network receives from the
// land, or stay in the land's stores: soil (liquid and ice), snow, canopy,
// shallow aquifers and the recharge on its way to them, ponds, wetlands and
// potholes, the urban devices' soils, basins and tanks, and the lag stores
// that hand water to the next day.
// The deep aquifers lie outside: their recharge leaves the land, their
// release comes back in with the water yield.
//
// The network's side is the inflow of every reach and reservoir command, so
// the balance is taken for watersheds whose reaches and reservoirs receive
// water from the land alone (the outflow of no reach or reservoir reaches
// another), without irrigation, inlet records or transfers (the run's
// `problems` name what it found of these) and without water use (not looked
// for).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/budget.h"

namespace velk {
struct ModelState;
}

namespace velk::testing {

// The terms of the balance, of the watershed or of one subbasin's HRUs.
struct WaterTerms {
  double precipitation_m3 = 0;
  double septic_effluent_m3 = 0;  // the drain fields' effluent, from population and flow
  double deep_aquifer_release_m3 = 0;
  double impoundment_rain_m3 = 0;  // on the surfaces of ponds and wetlands
  // The sub-daily ponds' rain less their evaporation (their day values hold
  // their last step only).
  double subdaily_pond_rain_less_evaporation_m3 = 0;
  double impoundment_evaporation_m3 = 0;   // of ponds, wetlands and potholes
  double urban_device_evaporation_m3 = 0;  // of the in-HRU urban storm-water devices
  double evapotranspiration_m3 = 0;  // soil evaporation and sublimation, transpiration, canopy
  double revap_m3 = 0;
  double deep_recharge_m3 = 0;
  double to_network_m3 = 0;  // the inflow of the reach and reservoir commands
  double storage_start_m3 = 0;
  double storage_end_m3 = 0;
};

struct WatershedWaterBalance : WaterTerms {
  long days = 0;
  long hru_days = 0;
  // The same terms by subbasin: its HRUs' water, and what the reaches and
  // reservoirs receive from locations that hold the water of that subbasin
  // alone (a subbasin command's location, or an add of two such locations).
  std::map<std::int32_t, WaterTerms> subbasins;
  // What the reaches and reservoirs receive from locations that mix the water
  // of several subbasins (or hold a landscape-unit command's): in no
  // subbasin's terms.
  double to_network_unattributed_m3 = 0;
  std::vector<std::string> problems;
};

// Runs the program (main_program) in the working directory on s and sums the
// balance's terms.
WatershedWaterBalance run_watershed_water_balance(ModelState& s);

// The run's balance as a budget; it closes within relative_tolerance of the
// precipitation.
Budget watershed_water_budget(const WatershedWaterBalance& w, double relative_tolerance);

// The run's balance of one subbasin (its entry in w.subbasins) as a budget; it
// closes within relative_tolerance of the subbasin's precipitation.
Budget subbasin_water_budget(const WatershedWaterBalance& w, std::int32_t subbasin,
                             double relative_tolerance);

}  // namespace velk::testing
