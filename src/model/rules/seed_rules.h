// The seeds every HRU starts its weather streams from.
#pragma once

#include <cstdint>
#include <span>

#include "core/random.h"
#include "model/table/table.h"

namespace velk {

struct ModelState;

// The default seeds of slots 1..9 are default_weather_seeds, declared with the
// HRU seed table.

// Sets the stream order, the seeds of every HRU (random_seeds is 10 x HRU) and
// the four spare uniforms of every HRU (tables over the HRUs) from the defaults
// and the seed-cycle count. Stream k draws from slot seed_stream_order[k - 1].
void init_weather_seeds(std::int32_t random_generator_cycles,
                        std::span<std::int32_t, weather_stream_count> seed_stream_order,
                        Table<std::int32_t, 2>& random_seeds,
                        Table<double, 1>& radiation_spare_uniform,
                        Table<double, 1>& precip_spare_uniform,
                        Table<double, 1>& tmax_spare_uniform, Table<double, 1>& tmin_spare_uniform);

// The same on the state: run_control.random_generator_cycles and
// seed_stream_order, hru_state.random_seeds and the HRU spare uniforms.
void init_weather_seeds(ModelState& s);

}  // namespace velk
