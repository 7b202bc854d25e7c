// Checking and sizing of the storm-water devices of a subbasin (sub-daily runs):
// the outlet stages of the in-reach staged structure, the limits of the
// trapezoidal structure, the runoff fractions of the two basin families and
// the sizes of the retention-irrigation (RI) and sedimentation-filtration
// (Sed-Fil) basins, with their configuration blocks.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

namespace velk {

struct ModelState;

// Checks and sizes the storm-water devices of subbasin simulation_clock.day,
// appends the basins' blocks to "bmp-ri.out" and "bmp-sedfil.out" and writes
// its warnings to the console.
void check_and_size_urban_bmps(ModelState& s);
// The same, with the warnings written to console.
void check_and_size_urban_bmps(ModelState& s, std::ostream& console);

// ---------------------------------------------------------------------------
// Kernels: numbers in, numbers out.

inline constexpr int max_outlet_stages = 10;
inline constexpr int max_basins_per_family = 10;
inline constexpr std::int32_t outlet_type_weir = 1;
inline constexpr std::int32_t outlet_type_orifice = 2;

// One outlet stage of a staged in-reach structure.
struct OutletStage {
  std::int32_t type = 0;        // 2 orifice, 1 weir (any other value sizes as a weir)
  std::int32_t size_given = 0;  // 0: sized from the design flow
  double width_ratio = 0;       // weir crest length per metre of stage height
  double height_m = 0;          // height of the stage; after sizing, from its bottom to the top
  double bottom_m = 0;          // outlet height above the structure bottom
  double orifice_diameter_m = 0;
  double design_flow = 0;  // m3/s
  double discharge_coef = 1;
  double design_runoff = 0;  // depth from which a missing design flow is estimated
  double weir_length_m = 0;
};

// Why the outlet of a stage was left unsized.
enum class StageSkip { none, negative_design_flow, no_discharge_coef, no_height };

struct StageSizingInputs {
  std::int32_t flow_multiplier = 1;  // identical outlets per stage, 1 or more
  double drainage_area_km2 = 0;      // area whose runoff the structure receives
  std::int32_t step_minutes = 0;     // sub-daily step
};

struct StageSizingReport {
  // Stages whose missing design flow could not be estimated (below 0).
  std::array<bool, max_outlet_stages> design_flow_unknown{};
  std::array<StageSkip, max_outlet_stages> skipped{};
};

// Estimates the missing design flows of the stages, divides those of stages 2
// and up by the flow multiplier, sizes the orifices and weirs that are not
// given (each weir stage net of what the weirs below pass at its top) and
// turns the stage heights into bottoms and heights to the structure top.
StageSizingReport size_outlet_stages(std::span<OutletStage> stages, const StageSizingInputs& in);

// Rescales a family of runoff fractions whose sum exceeds 1 to a sum of 1,
// then both families together when their joint sum still exceeds 1, so that
// the basins never divert more runoff than there is. True when any changed.
bool limit_runoff_fractions(std::span<double> sedfil, std::span<double> ri);

// Why a basin's sizing was not done, in whole or in part.
struct BasinNotes {
  bool zero_fraction = false;    // no runoff reaches the basin: not sized
  bool no_urban_area = false;    // no urban area drains to the devices: no design runoff
  bool no_surface_area = false;  // depth not derived as volume / area
};

struct BasinSizingInputs {
  double urban_ha = 0;       // urban area draining to the subbasin's devices
  double impervious_ha = 0;  // its impervious part
  std::int32_t step_minutes = 0;
  std::int32_t calendar_year = 0;
};

// A retention-irrigation basin.
struct RiBasin {
  double runoff_fraction = 0;
  double user_size = 0;  // 0: sized automatically
  double start_month = 0;
  double start_year = 0;
  double surface_area_m2 = 0;
  double volume_m3 = 0;
  double drawdown_hr = 0;
  double seepage_mm_hr = 0;
  double evaporation_coef = 0;
  double depth_m = 0;
  double pump_steps = 0;
  double pump_volume_per_step_m3 = 0;
};

// Depth assumed for the area of a given-size RI basin whose size is replaced
// by the design volume (the depth of the automatic sizing).
inline constexpr double ri_default_depth_m = 1.5;

// Completes an RI basin; a basin of fraction 0 is left as it is.
BasinNotes size_ri_basin(RiBasin& b, const BasinSizingInputs& in);

// A sedimentation-filtration basin.
struct SedfilBasin {
  double runoff_fraction = 0;
  std::int32_t type = 0;  // 1 pond and filter, 2 filter only, other pond only
  std::int32_t user_size = 0;
  std::int32_t drain_orifice_limit = 0;  // underdrain switch
  std::int32_t pond_drain_given = 0;
  std::int32_t filter_drain_given = 0;
  double start_month = 0;
  double start_year = 0;
  double pond_surface_area_m2 = 0;
  double pond_volume_m3 = 0;
  double pond_drain_diameter_mm = 0;
  double pond_weir_length = 0;
  double filter_surface_area_m2 = 0;
  double filter_area_fraction = 0;
  double filter_drain_diameter_mm = 0;
  double filter_depth_mm = 0;
  double max_ponding_mm = 0;
  double filter_ksat_mm_hr = 0;
  double particle_size_mm = 0;
  double filter_grain_size_mm = 0;
  double filter_porosity = 0;
  double particle_density = 0;
  double removal_coef = 0;
};

// Completes a Sed-Fil basin (every basin, whatever its fraction).
BasinNotes size_sedfil_basin(SedfilBasin& b, const BasinSizingInputs& in);

// The configuration blocks of a sized basin, as written to "bmp-ri.out" and
// "bmp-sedfil.out".
std::string ri_configuration_block(std::int32_t subbasin, std::int32_t k, const RiBasin& b);
std::string sedfil_configuration_block(std::int32_t subbasin, std::int32_t k, const SedfilBasin& b);

}  // namespace velk
