// Invariants of every valid input set of the repository: the example, every
// fixture of tests/fixtures but the bad_* ones (the list is read from the
// folder, so new fixtures are covered as they land), the real catchment when
// its data are there, and small watersheds written by
// bench/generate_watershed.py at build time when Python 3 was found.
//
// For each input set one run must end with fin.fin, write no NaN or Inf into
// any result file, print a watershed water balance in "output.std" (and the
// second run's "output2.std") that closes, and a second run in another
// directory must write the same bytes into every result file apart from the
// run date and time in the banners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/state/model_state.h"
#include "support/input_sets.h"
#include "support/network_budget.h"
#include "support/real_basin.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

struct InputSet {
  std::string name;  // the test's name: letters, digits and '_'
  fs::path source;
  bool real_basin = false;  // gage files and statistics written from ../shared
};

void PrintTo(const InputSet& s, std::ostream* os) {
  *os << s.name;
}

using testing::sorted_subdirectories;
using testing::test_name;

std::vector<InputSet> valid_input_sets() {
  std::vector<InputSet> sets = {{"example", fs::path(VELK_SOURCE_DIR) / "examples" / "basin"}};
  for (const fs::path& dir : sorted_subdirectories(VELK_FIXTURES_DIR)) {
    const std::string name = dir.filename().string();
    if (name.rfind("bad_", 0) == 0 || !fs::exists(dir / "file.cio")) continue;
    sets.push_back({"fixture_" + test_name(name), dir, name == "realbasin"});
  }
#ifdef VELK_GENERATED_DIR
  for (const fs::path& dir : sorted_subdirectories(VELK_GENERATED_DIR)) {
    sets.push_back({"generated_" + test_name(dir.filename().string()), dir});
  }
#endif
  return sets;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> file_names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Copies an input set into dir; false (with the reason) when it cannot be run here.
bool prepare(const InputSet& set, const fs::path& dir, std::string& why_not) {
  fs::copy(set.source, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!set.real_basin) return true;
  return testing::write_real_basin_weather(dir, why_not);
}

// ---------------------------------------------------------------------------
// NaN and Inf

// Where a line holds a written NaN or infinity, in any spelling the
// formatting layers can give ("NaN", "-nan", "Inf", "Infinity"), as a word
// of its own; npos when it holds none.
std::size_t not_finite_at(const std::string& line) {
  std::string low = line;
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto word_char = [&](std::size_t k) {
    return k < low.size() && (std::isalnum(static_cast<unsigned char>(low[k])) || low[k] == '_');
  };
  for (const char* word : {"nan", "infinity", "inf"}) {
    const std::size_t n = std::char_traits<char>::length(word);
    for (std::size_t at = low.find(word); at != std::string::npos; at = low.find(word, at + 1)) {
      if ((at == 0 || !word_char(at - 1)) && !word_char(at + n)) return at;
    }
  }
  return std::string::npos;
}

// ---------------------------------------------------------------------------
// The watershed water balance of "output.std"

// The printed-year count of the run: every printed year counts 1, a first
// year with a first day set counts its days from that day to its end, and
// otherwise a last year with a last day set counts its days to that day,
// both over the length D of the last simulated year (a one-year run from day
// F counts (D - F + 1) / D whatever its last day).
double printed_years(const std::string& cio) {
  std::map<std::string, long> values;
  for (const std::string& line : split_lines(cio)) {
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    std::istringstream value(line.substr(0, bar));
    std::istringstream label(line.substr(bar + 1));
    long v = 0;
    std::string name, word;
    if (!(value >> v) || !(label >> name)) continue;
    if (name == "first" && label >> word && word == "calendar") name = "first_calendar_year";
    values.emplace(name, v);
  }
  const long years = values["simulation_years"], skip = values["skip_years"];
  const long first_day = values["first_day"], last_day = values["last_day"];
  const long first_year = values["first_calendar_year"];
  const long y = first_year + years - 1;
  const long length = (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  double n = 0;
  for (long i = skip + 1; i <= years; ++i) {
    if (i == 1 && first_day > 0) {
      n += static_cast<double>(length - first_day + 1) / static_cast<double>(length);
    } else if (i == years && last_day > 0) {
      n += static_cast<double>(last_day) / static_cast<double>(length);
    } else {
      n += 1;
    }
  }
  return n;
}

// The first ten value columns of a yearly watershed table.
enum YearColumn { prec, surq, latq, gwq, perc, tile, sw, et, pet, wyld, year_columns };
constexpr const char* year_column_names[] = {"PREC",   "SURQ", "LATQ", "GWQ", "PERCOLATE",
                                             "TILE Q", "SW",   "ET",   "PET", "WATER YIELD"};

struct Row {
  long number = 0;  // day of year, month or calendar year
  std::vector<double> v;
  long line = 0;
};

struct YearTable {
  std::vector<Row> rows;  // day and month rows in the order printed
  std::optional<Row> total;
};

struct WatershedSummary {
  std::vector<YearTable> years;
  std::map<std::string, double> average;  // "PRECIP" -> mm of the average-annual block
};

WatershedSummary read_watershed_summary(const std::string& text) {
  WatershedSummary w;
  const std::vector<std::string> lines = split_lines(text);
  YearTable* table = nullptr;
  static const std::regex average_line(R"(^\s+([A-Z][A-Z0-9 ()/=>]*?) = *(-?[0-9.]+) ?\(?MM)");
  bool in_average = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.find("Annual Summary for Watershed in year") != std::string::npos) {
      table = &w.years.emplace_back();
      k += 4;  // a blank line and three header lines
      continue;
    }
    if (line.find("AVE ANNUAL BASIN VALUES") != std::string::npos) {
      table = nullptr;
      in_average = w.average.empty();
      continue;
    }
    if (in_average) {
      std::smatch m;
      if (std::regex_search(line, m, average_line)) {
        w.average.emplace(m[1].str(), std::stod(m[2].str()));
      } else if (line == "1") {
        in_average = false;
      }
      continue;
    }
    if (table == nullptr) continue;
    std::istringstream fields(line);
    Row row;
    row.line = static_cast<long>(k + 1);
    if (!(fields >> row.number)) {
      if (!line.empty()) table = nullptr;
      continue;
    }
    for (double v; row.v.size() < year_columns && fields >> v;) row.v.push_back(v);
    if (row.v.size() < year_columns) continue;
    if (row.number > 366) {
      table->total = row;
      table = nullptr;
    } else {
      table->rows.push_back(row);
    }
  }
  return w;
}

bool names_a_pond_file(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".sub") continue;
    const std::vector<std::string> lines = split_lines(read_file(entry.path()));
    if (lines.size() >= 31 && lines[30].substr(0, 13).find_first_not_of(' ') != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The rows of a period add up to the row that closes it: the day rows of a
// month to the month row, the month rows of a year to the year row.
void expect_rows_add_up(const std::string& file, long year, const std::vector<const Row*>& parts,
                        const Row& closing, const char* what) {
  if (parts.empty()) return;
  // Every printed value is rounded to 0.005; the sum carries one per row.
  const double tolerance = 0.005 * static_cast<double>(parts.size() + 1) + 1e-9;
  for (int c = 0; c < year_columns; ++c) {
    double sum = 0;
    for (const Row* r : parts) sum += r->v[c];
    // Soil water is a state: the closing row holds the last row's value.
    if (c == sw) sum = parts.back()->v[c];
    EXPECT_NEAR(sum, closing.v[c], c == sw ? 0.005 + 1e-9 : tolerance)
        << file << " line " << closing.line << ", year table " << year << ": "
        << year_column_names[c] << " of the " << what << " rows against their total";
  }
}

void expect_water_balance_closes(const std::string& file, const std::string& text, double years,
                                 bool impoundments) {
  SCOPED_TRACE(file);
  const WatershedSummary w = read_watershed_summary(text);
  ASSERT_FALSE(w.years.empty()) << "no yearly watershed table";
  std::vector<const Row*> year_totals;
  for (std::size_t y = 0; y < w.years.size(); ++y) {
    const YearTable& t = w.years[y];
    const long year = static_cast<long>(y + 1);
    if (!t.total) {
      EXPECT_TRUE(t.rows.empty()) << file << ": year table " << year << " has rows but no total";
      continue;  // a skipped year prints its header only
    }
    year_totals.push_back(&*t.total);
    // Daily printing: each month's day rows are closed by a month row,
    // recognised by its number not being above the day before it.
    std::vector<const Row*> months, days;
    bool daily = false;
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
      const Row& r = t.rows[k];
      if (k > 0 && r.number <= t.rows[k - 1].number && !days.empty()) {
        daily = true;
        expect_rows_add_up(file, year, days, r, "day");
        days.clear();
        months.push_back(&r);
      } else {
        days.push_back(&r);
      }
    }
    if (!daily) {
      months = days;
    } else {
      EXPECT_TRUE(days.empty()) << file << ": year table " << year << " ends in day rows";
    }
    expect_rows_add_up(file, year, months, *t.total, "month");
  }
  if (w.average.empty()) {
    // Only a watershed without land prints no average-annual block.
    EXPECT_NE(text.find("Area of watershed:        0.000 km2"), std::string::npos)
        << "no average-annual water balance";
    return;
  }
  ASSERT_GT(years, 0);
  const auto average = [&](const char* name) {
    const auto it = w.average.find(name);
    EXPECT_NE(it, w.average.end()) << "no \"" << name << " =\" in the average-annual block";
    return it == w.average.end() ? 0.0 : it->second;
  };
  // The average-annual values are the yearly totals over the printed years,
  // divided by their number; PRECIP, ET and PET are printed with 1 decimal.
  const std::vector<std::tuple<const char*, YearColumn, double>> means = {
      {"PRECIP", prec, 0.05},
      {"SURFACE RUNOFF Q", surq, 0.005},
      {"LATERAL SOIL Q", latq, 0.005},
      {"GROUNDWATER (SHAL AQ) Q", gwq, 0.005},
      {"PERCOLATION OUT OF SOIL", perc, 0.005},
      {"TILE Q", tile, 0.005},
      {"ET", et, 0.05},
      {"PET", pet, 0.05},
      {"TOTAL WATER YLD", wyld, 0.005}};
  for (const auto& [name, column, rounding] : means) {
    double total = 0;
    for (const Row* r : year_totals) total += r->v[column];
    // Each yearly total is rounded to 0.005 in its row; the division by the
    // printed years (a share of one in a run shorter than a year) scales
    // that rounding too.
    const double total_rounding = 0.005 * static_cast<double>(year_totals.size()) / years;
    EXPECT_NEAR(average(name), total / years, rounding + total_rounding + 1e-9)
        << name << ": the average-annual value against the " << year_totals.size()
        << " yearly totals over " << years << " printed years";
  }
  // The water yield is what reaches the streams: surface runoff less the
  // tributary channels' transmission losses, lateral, tile and both
  // groundwater flows. Runoff still held in the lag store at the end of the
  // run is left out (at most a share of the last days' runoff, bounded here
  // by 2% of the yearly runoff); ponds, wetlands and storm-water devices hold
  // and release water of their own, so the sum is checked only without them.
  const double impounded =
      average("TILE FROM IMPOUNDED WATER") + average("EVAPORATION FROM IMPOUNDED WATER") +
      average("SEEPAGE INTO SOIL FROM IMPOUNDED WATER") + average("OVERFLOW FROM IMPOUNDED WATER");
  if (!impoundments && impounded == 0) {
    const double runoff = average("SURFACE RUNOFF Q");
    const double parts = runoff - average("TRANSMISSION LOSSES") + average("LATERAL SOIL Q") +
                         average("TILE Q") + average("GROUNDWATER (SHAL AQ) Q") +
                         average("GROUNDWATER (DEEP AQ) Q");
    EXPECT_NEAR(average("TOTAL WATER YLD"), parts, 0.035 + 0.02 * runoff)
        << "the water yield against its parts";
  }
}

// ---------------------------------------------------------------------------
// Reproducibility

// The first line at which two result files differ other than in the run
// date and time, or "" when they do not.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const std::vector<std::string> la = split_lines(a), lb = split_lines(b);
  for (std::size_t k = 0; k < std::max(la.size(), lb.size()); ++k) {
    const std::string x = k < la.size() ? la[k] : "<end of file>";
    const std::string y = k < lb.size() ? lb[k] : "<end of file>";
    if (x != y && testing::without_run_time(x) != testing::without_run_time(y)) {
      return "line " + std::to_string(k + 1) + ":\n  first run:  " + x.substr(0, 200) +
             "\n  second run: " + y.substr(0, 200);
    }
  }
  if (la.size() == lb.size() && a.size() != b.size()) return "line ends differ";
  return "";
}

// ---------------------------------------------------------------------------

class WholeModelInvariants : public ::testing::TestWithParam<InputSet> {};

TEST_P(WholeModelInvariants, HoldForTheInputSet) {
  const InputSet& set = GetParam();
  testing::ScratchDir first, second;
  std::string why_not;
  if (!prepare(set, first.path(), why_not)) GTEST_SKIP() << why_not;
  ASSERT_TRUE(prepare(set, second.path(), why_not)) << why_not;
  const std::set<std::string> inputs = file_names(first.path());

  const testing::RunResult r = testing::run_velk_in(first.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(first.read("fin.fin"), " Execution successful\n");
  std::set<std::string> results;
  for (const std::string& name : file_names(first.path())) {
    if (!inputs.contains(name)) results.insert(name);
  }
  ASSERT_TRUE(results.contains("output.std"));

  // No result file holds NaN or Inf.
  for (const std::string& name : results) {
    const std::vector<std::string> lines = split_lines(first.read(name));
    int reported = 0;
    for (std::size_t k = 0; k < lines.size() && reported < 5; ++k) {
      if (not_finite_at(lines[k]) != std::string::npos) {
        ADD_FAILURE() << name << " line " << k + 1 << " holds a value that is not finite:\n  "
                      << lines[k].substr(0, 300);
        ++reported;
      }
    }
  }

  // The watershed water balance of each run closes.
  const double years = printed_years(first.read("file.cio"));
  const bool impoundments = names_a_pond_file(first.path());
  for (const std::string& name : results) {
    if (name.rfind("output", 0) == 0 && name.size() > 4 && name.ends_with(".std")) {
      expect_water_balance_closes(name, first.read(name), years, impoundments);
    }
  }

  // A second run elsewhere writes the same result files.
  const testing::RunResult again = testing::run_velk_in(second.path());
  ASSERT_EQ(again.exit_status, 0) << again.err;
  std::set<std::string> second_results;
  for (const std::string& name : file_names(second.path())) {
    if (!inputs.contains(name)) second_results.insert(name);
  }
  EXPECT_EQ(second_results, results) << "the two runs wrote different result files";
  for (const std::string& name : results) {
    if (!second_results.contains(name)) continue;
    const std::string difference = first_difference(first.read(name), second.read(name));
    if (!difference.empty()) {
      ADD_FAILURE() << name << " differs between two runs, " << difference;
    }
  }
}

// The routing network of each input set closes its water every day: what
// the land, the inlet records and the rain on water bodies put in leaves at
// the outlets, is lost on the way or stays in a store; every reach,
// reservoir and structure closes its own budget with its inflow taken from
// its inflow location. The network's sediment closes the same way, with the
// channels' erosion and the settling in reservoirs and basins as its terms.
TEST_P(WholeModelInvariants, TheRoutingNetworkClosesItsWaterEveryDay) {
  const InputSet& set = GetParam();
  testing::ScratchDir dir;
  std::string why_not;
  if (!prepare(set, dir.path(), why_not)) GTEST_SKIP() << why_not;
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  testing::NetworkBudgetWatch watch;
  watch.run(*s);
  const testing::NetworkTotals& t = watch.totals();
  EXPECT_GT(t.network_days, 0);
  // The landscape units' sediment is not followed by the network's balance.
  if (t.landscape_aggregations == 0 && t.landscape_routings == 0) {
    EXPECT_EQ(t.sediment_network_days, t.network_days)
        << "the network's sediment is closed the days its water is";
  }
}

INSTANTIATE_TEST_SUITE_P(ValidInputSets, WholeModelInvariants,
                         ::testing::ValuesIn(valid_input_sets()),
                         [](const ::testing::TestParamInfo<InputSet>& info) {
                           return info.param.name;
                         });

// Without Python 3 at build time there are no generated watersheds; say so.
TEST(WholeModelInvariantsGenerated, WatershedsWereGenerated) {
#ifdef VELK_GENERATED_DIR
  EXPECT_FALSE(sorted_subdirectories(VELK_GENERATED_DIR).empty())
      << "no watershed in " << VELK_GENERATED_DIR;
#else
  GTEST_SKIP() << "Python 3 was not found when the build was configured: no generated "
                  "watersheds (bench/generate_watershed.py) are checked";
#endif
}

}  // namespace
}  // namespace velk
