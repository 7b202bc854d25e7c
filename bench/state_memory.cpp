// Peak memory of the model state of a large sub-daily watershed.
//
//   state_memory [HRUS] [LAYERS] [STEP_MINUTES]
//   state_memory --state-bytes DIR
//
// Sizes the state as the sizing pass would for HRUS HRUs (10 per subbasin, a
// reach per subbasin), soils of LAYERS layers and a sub-daily step of
// STEP_MINUTES, creates every table, and prints the bytes the tables hold
// and the process's peak resident memory.
//
// With --state-bytes it runs the sizing pass on the input directory DIR,
// creates the tables and prints one number: the bytes of the declared state
// (the tables plus the state object itself).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "model/sizing/allocation.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"

namespace {

int print_state_bytes(const char* directory) {
  if (chdir(directory) != 0) {
    std::fprintf(stderr, "state_memory: cannot enter %s\n", directory);
    return 2;
  }
  auto state = std::make_unique<velk::ModelState>();
  velk::count_model_dimensions(*state);
  velk::allocate_model_arrays(*state);
  std::printf("%zu\n", state->table_bytes() + sizeof(velk::ModelState));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string_view(argv[1]) == "--state-bytes") {
    try {
      return print_state_bytes(argv[2]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "state_memory: %s\n", e.what());
      return 2;
    }
  }
  const int hrus = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int layers = argc > 2 ? std::atoi(argv[2]) : 10;
  const int step_minutes = argc > 3 ? std::atoi(argv[3]) : 60;

  const auto start = std::chrono::steady_clock::now();
  auto state = std::make_unique<velk::ModelState>();
  velk::model_dimensions& d = state->model_dimensions;
  const int subbasins = (hrus + 9) / 10;
  d.hru_dim = hrus;
  d.subbasin_dim = subbasins;
  d.reach_dim = subbasins + 1;
  d.reservoir_dim = 1;
  d.hydrograph_slot_dim = 3 * subbasins + 1;
  d.landscape_unit_dim = 1;
  d.soil_layer_dim = layers + 4;
  d.mgt_record_dim = 51;
  d.planting_dim = 3;
  d.pesticide_slot_dim = 2;
  d.weather_station_dim = subbasins;
  d.year_dim = 12;
  d.steps_per_day = 1440 / step_minutes + 1;
  d.plant_db_dim = 120;
  d.tillage_db_dim = 100;
  d.pesticide_db_dim = 250;
  d.fertilizer_db_dim = 60;
  d.urban_db_dim = 10;
  d.septic_db_dim = 30;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 1;
  d.annual_record_dim = 1;
  d.daily_record_dim = 1;
  d.constant_record_dim = 1;
  d.dated_record_dim = 0;
  velk::set_fixed_counts(d);
  state->allocate_tables();
  state->set_start_values();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::size_t tables = 0;
  for (const velk::FieldBase* field : state->all_fields()) tables += field->is_scalar() ? 0 : 1;
  std::printf("hrus %d  layers %d  step %d min  tables %zu\n", hrus, layers, step_minutes, tables);
  std::printf("table bytes %.1f MiB  peak resident %.1f MiB  allocation %.3f s\n",
              static_cast<double>(state->table_bytes()) / (1024.0 * 1024.0),
              static_cast<double>(usage.ru_maxrss) / 1024.0, seconds);
  return 0;
}
