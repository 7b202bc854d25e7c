// The forecast weather statistics file: monthly weather-generator statistics
// of each forecast region, used from the forecast day on.
#include <algorithm>
#include <array>
#include <cstdint>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

using MonthValues = std::array<double, 12>;

// Twelve F6.2 fields of one line.
MonthValues read_months(InputFile& file) {
  return read_fixed_row<12>(file, 6, 2);
}

}  // namespace

void read_forecast_weather_statistics(ModelState& s) {
  forecast_region_month& f = s.forecast_region_month;
  const Table<std::int32_t, 1>& month_start = s.simulation_clock.month_start_days;
  InputFile& file = s.units.input(forecast_unit);

  file.skip_lines(1);
  const std::int32_t region_count = file.read_fixed().i(6);
  // A file that ends before the last region names the count that asked for it.
  const long count_line = file.line_number();
  constexpr long lines_per_region = 12;
  if (region_count > 0) {
    file.set_count_note(count_note("region", region_count, "line " + std::to_string(count_line),
                                   count_line + 1, count_line + lines_per_region * region_count));
  }
  for (std::int32_t n = 1; n <= region_count; ++n) {
    file.skip_lines(1);
    std::int32_t r = file.read_fixed().i(6);
    if (r <= 0) r = 1;
    require_table_index(file.name(), file.line_number(), "forecast region", r, 1,
                        s.model_dimensions.subbasin_dim);

    const MonthValues tmax_mean = read_months(file);
    const MonthValues tmin_mean = read_months(file);
    const MonthValues tmax_sd = read_months(file);
    const MonthValues tmin_sd = read_months(file);
    const MonthValues precip_mean = read_months(file);
    const MonthValues precip_sd = read_months(file);
    const MonthValues precip_skew = read_months(file);
    const MonthValues wet_after_dry = read_months(file);
    const MonthValues wet_after_wet = read_months(file);
    const MonthValues wet_days = read_months(file);

    for (int m = 1; m <= 12; ++m) {
      const std::size_t k = static_cast<std::size_t>(m - 1);
      f.tmax_mean_c(m, r) = tmax_mean[k];
      f.tmin_mean_c(m, r) = tmin_mean[k];
      f.tmax_sd_c(m, r) = tmax_sd[k];
      f.tmin_sd_c(m, r) = tmin_sd[k];
      f.precip_stats(m, 2, r) = precip_sd[k];
      f.precip_stats(m, 3, r) = precip_skew[k];

      // Wet days of the month from the two transition probabilities, or the
      // probabilities from the wet days when they do not describe a month.
      const double days = month_start(m + 1) - month_start(m);
      double p_dry = wet_after_dry[k];
      double p_wet = wet_after_wet[k];
      double w = wet_days[k];
      if (p_dry >= p_wet || p_dry <= 0) {
        w = std::max(w, single(0.1f));
        p_dry = 0.75 * w / days;
        p_wet = p_dry + 0.25;
      } else {
        w = days * p_dry / (1 - p_wet + p_dry);
      }
      if (w <= 0) w = single(0.001f);
      f.wet_day_probabilities(1, m, r) = p_dry;
      f.wet_day_probabilities(2, m, r) = p_wet;
      f.wet_day_probabilities(3, m, r) = w / days;
      f.precip_stats(m, 1, r) = precip_mean[k] / w;
      if (f.precip_stats(m, 3, r) < single(0.2f)) f.precip_stats(m, 3, r) = single(0.2f);
    }
  }
  file.set_count_note("");
  s.units.close(forecast_unit);
}

}  // namespace velk
