// The landscape-unit file: the HRU shares of each landscape unit of a subbasin.

#include <array>
#include <cstdint>

#include "fileio/unit_numbers.h"
#include "input/optional_reads.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

void read_landscape_unit_file(ModelState& s) {
  InputFile& file = s.units.input(landscape_unit_file_unit);
  landscape_unit& lu = s.landscape_unit;
  const std::int32_t sub = s.current_objects.scratch_index_a;
  const std::int32_t unit = s.current_objects.scratch_index_b;
  const NumberSource source = object_number_source(s.units, file);
  require_table_index(source.file, source.line, "subbasin of the landscape unit", sub, 1,
                      lu.erodibility.extent(0));
  require_table_index(source.file, source.line, "landscape unit number", unit, 1,
                      lu.hru_fraction.extent(0));
  require_table_index(source.file, source.line, "landscape unit number", unit, 1,
                      lu.erodibility.extent(1));

  // Title and nine values, of which the second and third are used; the file
  // may end among them.
  std::array<float, 9> head{};
  OptionalReads in(file);
  if (in.skip_line()) {
    for (float& value : head) {
      if (!in.values({value})) break;
    }
  }
  double slope_length_m = head[1];
  const double slope = head[2];
  if (slope_length_m < single(1e-6f)) slope_length_m = 50;

  const std::int32_t hru_count = s.subbasin_state.hru_count(sub);
  const std::int32_t first_hru = s.subbasin_state.first_hru(sub);
  // A file that ends before the last HRU line names the count that asked for it.
  if (hru_count > 0) {
    const SourceLine count_at = s.input_sources.source_of(hru_count_source, sub);
    const long first_line = file.line_number() + 1;
    file.set_count_note(count_note("HRU", hru_count,
                                   count_at.file + " line " + std::to_string(count_at.line),
                                   first_line, first_line + hru_count - 1));
  }
  float erodibility = 0;
  if (hru_count > 0) {
    require_within_extent(file.name(), file.line_number(), "HRUs of the watershed",
                          std::int64_t{first_hru} + hru_count - 1, lu.hru_fraction.extent(1));
  }
  for (std::int32_t k = 1; k <= hru_count; ++k) {
    // The line's position names the subbasin's HRU; its share is kept under
    // the HRU's number, so the units of other subbasins keep theirs.
    const std::int32_t j = first_hru + k - 1;
    std::int32_t hru_number = 0;  // not used
    file.read_list({hru_number, lu.hru_fraction(unit, j)});
    const double product = lu.hru_fraction(unit, j) * s.hru_state.USLE_K.at(j);
    erodibility = static_cast<float>(erodibility + product);
  }
  file.set_count_note("");
  lu.erodibility(sub, unit) = erodibility;
  lu.mean_slope_length_m(sub, unit) = slope_length_m;
  lu.mean_slope(sub, unit) = slope;
}

}  // namespace velk
