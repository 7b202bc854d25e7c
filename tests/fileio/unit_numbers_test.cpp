#include "fileio/unit_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fileio/input_file.h"

namespace velk {
namespace {

// The unit of file n of every numbered kind, kind by kind.
using UnitOf = int (*)(std::int32_t);
const std::vector<std::pair<const char*, UnitOf>>& numbered_kinds() {
  static const std::vector<std::pair<const char*, UnitOf>> kinds = {
      {"precipitation", precip_file_unit},
      {"temperature", temp_file_unit},
      {"sub-daily record",
       [](std::int32_t n) { return record_file_unit(RecordFile::subdaily, n); }},
      {"daily record", [](std::int32_t n) { return record_file_unit(RecordFile::daily, n); }},
      {"dated record", [](std::int32_t n) { return record_file_unit(RecordFile::dated, n); }},
      {"save", save_file_unit},
      {"concentration save", concentration_file_unit},
      {"reservoir outflow", reservoir_daily_outflow_unit},
  };
  return kinds;
}

// A file number is read from a six-column integer field: the numbers the
// ranges must hold are exactly the ones such a field can give.
TEST(UnitNumbers, FileNumbersSpanWhatASixColumnFieldHolds) {
  FixedLine line("999999-99999", "fig.fig", 3);
  EXPECT_EQ(line.i(6), max_file_number);
  EXPECT_EQ(line.i(6), min_file_number);
}

// Every numbered file of every kind, for every number a command can give,
// and every fixed unit held for the run: no two share a unit. The units of
// one kind rise with n, so the whole sequence rising proves them distinct.
TEST(UnitNumbers, NoTwoFilesOfTheLargestConfigurationShareAUnit) {
  ASSERT_EQ(numbered_kinds().size(), static_cast<std::size_t>(numbered_file_kinds));
  std::vector<std::pair<int, int>> ranges;  // first and last unit of each kind
  long long previous = 0;
  for (const auto& [kind, unit_of] : numbered_kinds()) {
    const int first = unit_of(min_file_number);
    ASSERT_GT(first, previous) << kind << " starts within the range before it";
    for (std::int32_t n = min_file_number; n <= max_file_number; ++n) {
      const int unit = unit_of(n);
      if (unit <= previous) {
        FAIL() << kind << " file " << n << " has unit " << unit << ", not above " << previous;
      }
      previous = unit;
    }
    ranges.emplace_back(first, unit_of(max_file_number));
  }
  std::set<int> fixed;
  for (const HeldUnit& held : held_fixed_units) {
    EXPECT_TRUE(fixed.insert(held.unit).second) << held.file << " shares unit " << held.unit;
    for (const auto& [first, last] : ranges) {
      EXPECT_FALSE(held.unit >= first && held.unit <= last)
          << held.file << " (unit " << held.unit << ") lies in a numbered range";
    }
  }
}

// The files that once fell on each other's units: temperature files 3, 7, 9
// and 11 and precipitation files 15 and 16 on outputs and the deposition
// file; reservoir outflows on record files; concentration saves on outputs.
TEST(UnitNumbers, FilesThatOnceMetHaveUnitsOfTheirOwn) {
  struct Case {
    const char* what;
    int a, b;
  };
  const Case cases[] = {
      {"temperature 3 / output.snu", temp_file_unit(3), soil_nutrient_output_unit},
      {"temperature 7 / output.pot", temp_file_unit(7), pothole_output_unit},
      {"temperature 9 / deposition", temp_file_unit(9), deposition_file_unit},
      {"temperature 11 / output.swr", temp_file_unit(11), soil_storage_output_unit},
      {"precipitation 15 / output.snw", precip_file_unit(15), snow_band_output_unit},
      {"precipitation 16 / ebandtemp.out", precip_file_unit(16), band_temperature_output_unit},
      {"precipitation 18 / temperature 0", precip_file_unit(18), temp_file_unit(0)},
      {"reservoir 50 / dated records 0", reservoir_daily_outflow_unit(50),
       record_file_unit(RecordFile::dated, 0)},
      {"reservoir 205 / daily records 0", reservoir_daily_outflow_unit(205),
       record_file_unit(RecordFile::daily, 0)},
      {"sub-daily records 150 / reservoir 0", record_file_unit(RecordFile::subdaily, 150),
       reservoir_daily_outflow_unit(0)},
      {"concentration save 32 / output.wql", concentration_file_unit(32),
       water_quality_output_unit},
      {"concentration save 48 / deruz_profile.txt", concentration_file_unit(48),
       carbon_model2_profile_unit},
      {"save 0 / sub-daily records 29800", save_file_unit(0),
       record_file_unit(RecordFile::subdaily, 29800)},
  };
  for (const Case& c : cases) EXPECT_NE(c.a, c.b) << c.what;
}

TEST(UnitNumbers, DescribeNamesTheFileOfAUnit) {
  struct Case {
    int unit;
    const char* text;
  };
  const Case cases[] = {
      {temp_file_unit(3), "unit 20000003 (temperature file 3)"},
      {precip_file_unit(1), "unit 10000001 (precipitation file 1)"},
      {record_file_unit(RecordFile::dated, 12), "unit 50000012 (dated record file 12)"},
      {save_file_unit(-5), "unit 59999995 (save file -5)"},
      {reservoir_daily_outflow_unit(999999),
       "unit 80999999 (daily outflow file of reservoir 999999)"},
      {soil_nutrient_output_unit, "unit 121 (output.snu)"},
      {deposition_file_unit, "unit 127 (the atmospheric deposition file)"},
      {soil_unit, "unit 107"},
      {95'000'000, "unit 95000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_unit(c.unit), c.text);
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// Every result file a unit holds for the run bears a name that no input may
// take, and the manual lists exactly these names.
TEST(ResultFileNames, CoverTheHeldOutputsAndMatchTheManual) {
  for (const HeldUnit& held : held_fixed_units) {
    if (held.file.find('.') == std::string_view::npos) continue;  // an input, described
    EXPECT_TRUE(is_result_file_name(held.file)) << held.file;
  }
  EXPECT_TRUE(is_result_file_name("fin.fin"));
  EXPECT_FALSE(is_result_file_name("output.std "));
  EXPECT_FALSE(is_result_file_name("file.cio"));

  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/docs/inputs.md");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t from = text.find("### Names VELK keeps for its own results");
  const std::size_t to = text.find("An input named like any of them", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::set<std::string> listed;
  for (std::size_t at = text.find('"', from); at < to; at = text.find('"', at)) {
    const std::size_t end = text.find('"', at + 1);
    listed.insert(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  const std::set<std::string> names(std::begin(result_file_names), std::end(result_file_names));
  EXPECT_EQ(listed, names);
}

}  // namespace
}  // namespace velk
