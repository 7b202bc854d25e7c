// The sedimentation pond and the sand filter of a sedimentation-filtration
// basin, each run over one day of sub-daily steps.
#pragma once

#include <cstdint>

#include "urban/basin_step_records.h"

namespace velk {

struct ModelState;

// What a device's day lost to the air, m3 (the other terms are in the records).
struct DeviceDayLosses {
  double evaporated_m3 = 0;
};

// Flow through a circular orifice (m3/s) of diameter d_mm under a head of
// head_mm over its centre (head_mm >= 0).
double compute_orifice_discharge(double d_mm, double head_mm);

// A log-normal deviate exp(mu + sigma z), z a standard normal deviate drawn
// from two uniform deviates.
double draw_lognormal_random(double mu, double sigma);
// Starts the sequence of draw_lognormal_random again from its beginning, as
// every run of a repeated-run set does.
void restart_lognormal_random();

// The filter area the filter's rules use, m2: at most half the subbasin.
double sedfil_filter_area_m2(const ModelState& s, std::int32_t subbasin, std::int32_t k);

// The pond of basin k of the subbasin: on entry the inflow of every step in
// mm over the subbasin less the pond and in t; on return every record in mm
// over that area and in t. Keeps the pond's water and concentration.
DeviceDayLosses settle_sedfil_sediment(ModelState& s, std::int32_t subbasin, std::int32_t k,
                                       BasinStepRecords& steps);

// The sand filter of basin k, as the pond, over the subbasin less the filter.
// Keeps the ponded and held water, the infiltration, the last outflow and the
// held sediment.
DeviceDayLosses route_sedfil_filtration_and_outflow(ModelState& s, std::int32_t subbasin,
                                                    std::int32_t k, BasinStepRecords& steps);

}  // namespace velk
