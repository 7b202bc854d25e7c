// Where values of the state came from: the file and line each was read at,
// per entity, and the file and line that set each dimension's largest value.
// Set-up and the allocation use them so that a refusal names the input that
// caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velk {

struct model_dimensions;

struct SourceLine {
  std::string file;
  long line = 0;  // 0 when no line applies
};

// Fields whose sources the readers record, by entity, for the refusals of
// set-up.
inline constexpr const char* main_channel_width_source = "channel_geometry.width_m";
inline constexpr const char* main_channel_depth_source = "reach_state.main_channel_depth_m";
inline constexpr const char* main_channel_slope_source = "channel_geometry.slope";
inline constexpr const char* main_channel_manning_n_source = "channel_geometry.manning_n";
inline constexpr const char* overland_manning_n_source = "hru_state.Ovrlnd_N";
inline constexpr const char* layer_depth_source = "hru_layer_state.depth_mm";
inline constexpr const char* curve_number_source = "hru_state.CN2";
// The line of a subbasin's HRU count, which asks for lines of other files too.
inline constexpr const char* hru_count_source = "subbasin_state.hru_count";
inline constexpr const char* urban_impervious_cn_source = "urban_db_record.impervious_cn";
inline constexpr const char* septic_biozone_depth_source = "hru_state.septic_biozone_depth_mm";
inline constexpr const char* septic_biozone_thickness_source =
    "hru_state.septic_biozone_thickness_mm";
// The database files of the run: at index 1 their names (line 0), at index 2
// the same when the database holds a record.
inline constexpr const char* plant_database_source = "plant_database";
inline constexpr const char* urban_database_source = "urban_database";
inline constexpr const char* septic_database_source = "septic_database";
inline constexpr const char* fertilizer_database_source = "fertilizer_database";
inline constexpr const char* pesticide_database_source = "pesticide_database";
inline constexpr const char* tillage_database_source = "tillage_database";
// The line that names a measured-weather file, by the unit it is read on.
inline constexpr const char* weather_file_name_source = "weather_file_name";
// The gages a subbasin file names, by subbasin.
inline constexpr const char* precipitation_gage_source = "subbasin_state.precip_gage";
inline constexpr const char* temperature_gage_source = "subbasin_state.temperature_gage";
inline constexpr const char* solar_gage_source = "subbasin_state.solar_gage";
inline constexpr const char* humidity_gage_source = "subbasin_state.humidity_gage";
inline constexpr const char* wind_gage_source = "subbasin_state.wind_gage";
// The line of management operation slot k of HRU h, and of conservation
// practice record k of HRU h, indexed (k, h): an operation that sets a new
// curve number records its line as the curve number's source.
inline constexpr const char* operation_line_source = "hru_operation";
inline constexpr const char* practice_line_source = "hru_scheduled_practice";

// The file named when no source of a value is known.
inline constexpr const char* unknown_source_file = "file.cio";

class InputSources {
 public:
  // Records that field ("record.field") of entity index was read at file, line.
  void record(std::string_view field, std::int64_t index, const std::string& file, long line);
  // The same for an entity of two indices (slot k of HRU h).
  void record(std::string_view field, std::int64_t k, std::int64_t h, const std::string& file,
              long line);
  // The recorded source, if any.
  std::optional<SourceLine> find(std::string_view field, std::int64_t index) const;
  std::optional<SourceLine> find(std::string_view field, std::int64_t k, std::int64_t h) const;
  // The recorded source, or unknown_source_file line 0.
  SourceLine source_of(std::string_view field, std::int64_t index) const;
  SourceLine source_of(std::string_view field, std::int64_t k, std::int64_t h) const;
  // Throws FileLayerError at the source of field(index) with the message what.
  [[noreturn]] void refuse(std::string_view field, std::int64_t index,
                           const std::string& what) const;

  using Dimension = std::int32_t model_dimensions::*;
  struct DimensionSource {
    Dimension dimension;
    const char* name;    // what the value counts, e.g. "storage locations"
    std::int32_t value;  // the value as read at `where`
    SourceLine where;
  };
  // Records that value of the dimension was read at file, line when it is
  // the largest seen so far (the first of equal values is kept).
  void record_dimension(Dimension dimension, const char* name, std::int32_t value,
                        const std::string& file, long line);
  const std::vector<DimensionSource>& dimension_sources() const { return dimensions_; }

  void clear();

  // The bytes the recorded sources of values hold: they grow with the
  // entries recorded, not with the largest index (a unit number of a
  // weather file is 10,000,000 and more).
  std::size_t held_bytes() const;

 private:
  // One recorded source: a file of files_ and a line.
  struct Entry {
    std::uint32_t file = 0;
    std::int32_t line = 0;
  };
  // The source of entity (k, h); (index, 0) for one index.
  struct Keyed {
    std::int64_t h = 0;
    std::int64_t k = 0;
    Entry entry;
  };
  // Entries of one field, sorted by (h, k), each key once. The readers
  // record in that order nearly always, so an entry is mostly appended.
  struct FieldEntries {
    std::vector<Keyed> entries;
  };
  static bool is_before(const Keyed& e, std::int64_t h, std::int64_t k);
  template <class Entries>
  static auto first_not_before(Entries& entries, std::int64_t h, std::int64_t k);
  const Entry* entry(std::string_view field, std::int64_t k, std::int64_t h) const;

  std::map<std::string, FieldEntries, std::less<>> values_;
  std::vector<std::string> files_{""};  // file names, each once; 0 is no file
  std::unordered_map<std::string, std::uint32_t> file_ids_;
  std::vector<DimensionSource> dimensions_;
};

}  // namespace velk
