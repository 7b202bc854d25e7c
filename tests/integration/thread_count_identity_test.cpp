// The thread count changes no byte: the example, every fixture of
// tests/fixtures (the bad_* ones too: the same error, the same files), daily
// and sub-daily, and the watersheds generated at build time, run with
// VELK_THREADS=1, 3 and 8 and on the default count, with the look for idle
// cores forced either way, end with the same status and messages and write
// the same result files, byte for byte but for the run date and time in the
// banners. Three threads leave a thread with a run of its own lines and
// others with the rest; eight give most subbasins of a block a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/subbasin_threads.h"
#include "support/input_sets.h"
#include "support/real_basin.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// One text of an input file replaced by another.
struct Edit {
  std::string file, from, to;
};

struct InputSet {
  std::string name;
  fs::path source;
  bool real_basin = false;
  std::vector<Edit> edits;
};

void PrintTo(const InputSet& s, std::ostream* os) {
  *os << s.name;
}

using testing::sorted_subdirectories;
using testing::test_name;

// The example's two irrigated subbasins draw from a reservoir and a reach, so
// they run alone; drawing from their own shallow aquifers instead, all three
// subbasins run side by side, with their management lines, septic rows and
// watershed sums.
std::vector<Edit> own_aquifer_irrigation() {
  const std::string field = "               ";
  return {
      {"s2h2.mgt", field + "2    | irrsc", field + "3    | irrsc"},
      {"s2h2.mgt", field + "1    | irrno", field + "2    | irrno"},
      {"s2h2.mgt",
       "  1  1          10    2   2  5     50.00000   0.75    25.00000 0.05   0.00  0.00           "
       "1",
       "  1  1          10    2   3  5     50.00000   0.75    25.00000 0.05   0.00  0.00           "
       "2"},
      {"s2h2.mgt",
       "  7  5           2    0   2  0     25.00000   0.00     0.75000 0.05   0.00  0.00           "
       "1",
       "  7  5           2    0   3  0     25.00000   0.00     0.75000 0.05   0.00  0.00           "
       "2"},
      {"s2h2.mgt",
       "  7 25           2    0   2  0     25.00000   0.00     0.75000 0.05   0.00  0.00           "
       "1",
       "  7 25           2    0   3  0     25.00000   0.00     0.75000 0.05   0.00  0.00           "
       "2"},
      {"s3h2.mgt", field + "1    | irrsc", field + "3    | irrsc"},
      {"s3h2.mgt", "10    2   1  3     40.00000", "10    2   3  3     40.00000"},
  };
}

// Subbasins 5 and 6 write subbasin 4's storage location: three lines of one
// block that overwrite and add to the same location's values, in order.
std::vector<Edit> shared_storage_location() {
  return {{"fig.fig", " subbasin      1     5     5", " subbasin      1     4     5"},
          {"fig.fig", " subbasin      1     6     6", " subbasin      1     4     6"}};
}

std::vector<InputSet> input_sets() {
  const fs::path example = fs::path(VELK_SOURCE_DIR) / "examples" / "basin";
  std::vector<InputSet> sets = {
      {"example", example, false, {}},
      {"example_own_aquifer_irrigation", example, false, own_aquifer_irrigation()},
      {"side_by_side_shared_location", fs::path(VELK_FIXTURES_DIR) / "subdaily_side_by_side", false,
       shared_storage_location()}};
  for (const fs::path& dir : sorted_subdirectories(VELK_FIXTURES_DIR)) {
    if (!fs::exists(dir / "file.cio")) continue;
    const std::string name = dir.filename().string();
    sets.push_back({"fixture_" + test_name(name), dir, name == "realbasin", {}});
  }
#ifdef VELK_GENERATED_DIR
  for (const fs::path& dir : sorted_subdirectories(VELK_GENERATED_DIR)) {
    sets.push_back({"generated_" + test_name(dir.filename().string()), dir, false, {}});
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

bool prepare(const InputSet& set, const fs::path& dir, std::string& why_not) {
  fs::copy(set.source, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const Edit& e : set.edits) {
    std::string text = read_file(dir / e.file);
    std::size_t at = text.find(e.from);
    if (at == std::string::npos) {
      why_not = e.file + " no longer holds \"" + e.from + "\"";
      return false;
    }
    for (; at != std::string::npos; at = text.find(e.from, at + e.to.size())) {
      text.replace(at, e.from.size(), e.to);
    }
    std::ofstream(dir / e.file, std::ios::binary | std::ios::trunc) << text;
  }
  if (!set.real_basin) return true;
  return testing::write_real_basin_weather(dir, why_not);
}

std::set<std::string> file_names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

// The first line at which two texts differ, or "" when they do not.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const std::string ma = testing::without_run_time(a), mb = testing::without_run_time(b);
  if (ma == mb) return "";
  std::istringstream la(ma), lb(mb);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(la, x));
    const bool more_b = static_cast<bool>(std::getline(lb, y));
    if (!more_a && !more_b) return "line ends differ";
    if (!more_a) x = "<end of file>";
    if (!more_b) y = "<end of file>";
    if (x != y) {
      return "line " + std::to_string(line) + ":\n  1 thread:   " + x.substr(0, 200) +
             "\n  more threads: " + y.substr(0, 200);
    }
  }
}

class ThreadCountIdentity : public ::testing::TestWithParam<InputSet> {};

// The result files a run wrote: the files of its directory that were not
// among its inputs.
std::set<std::string> result_names(const fs::path& dir, const std::set<std::string>& inputs) {
  std::set<std::string> results;
  for (const std::string& name : file_names(dir)) {
    if (!inputs.contains(name)) results.insert(name);
  }
  return results;
}

TEST_P(ThreadCountIdentity, EveryThreadCountAndDayChoiceWritesTheSameBytes) {
  const InputSet& set = GetParam();
  testing::ScratchDir one;
  std::string why_not;
  if (!prepare(set, one.path(), why_not)) {
    if (!set.edits.empty()) FAIL() << why_not;
    GTEST_SKIP() << why_not;
  }
  const std::set<std::string> inputs = file_names(one.path());
  const testing::RunResult r1 = testing::run_velk_with_environment(one.path(), "VELK_THREADS=1");
  if (set.name.find("_bad_") == std::string::npos) {
    EXPECT_EQ(r1.exit_status, 0) << r1.err;
  }
  const std::set<std::string> results1 = result_names(one.path(), inputs);
  // The default count looks at the machine at the start and every 16th day
  // and runs a day on its threads only when it finds idle cores for them,
  // else on the calling thread; it writes rows behind when it finds a core
  // for that. VELK_IDLE_CHECK forces what the looks find: "alternate"
  // switches an 8-thread run between its threads and the calling thread
  // every 16 days, "idle" gives a watershed of fewer than 100 HRUs (one
  // thread) rows written behind.
  for (const char* environment :
       {"VELK_THREADS=3", "VELK_THREADS=8", "VELK_THREADS=8 VELK_IDLE_CHECK=alternate",
        "-u VELK_THREADS -u VELK_IDLE_CHECK", "-u VELK_THREADS VELK_IDLE_CHECK=idle",
        "-u VELK_THREADS VELK_IDLE_CHECK=busy"}) {
    SCOPED_TRACE(environment);
    testing::ScratchDir many;
    ASSERT_TRUE(prepare(set, many.path(), why_not)) << why_not;
    const testing::RunResult r = testing::run_velk_with_environment(many.path(), environment);
    EXPECT_EQ(r.exit_status, r1.exit_status) << r1.err << r.err;
    EXPECT_EQ(r.err, r1.err);
    EXPECT_EQ(first_difference(r1.out, r.out), "") << "standard output";
    const std::set<std::string> results = result_names(many.path(), inputs);
    EXPECT_EQ(results, results1) << "the runs wrote different result files";
    for (const std::string& name : results1) {
      if (!results.contains(name)) continue;
      const std::string difference =
          first_difference(read_file(one.path() / name), read_file(many.path() / name));
      EXPECT_EQ(difference, "") << name << " differs from the run on 1 thread, " << difference;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InputSets, ThreadCountIdentity, ::testing::ValuesIn(input_sets()),
                         [](const ::testing::TestParamInfo<InputSet>& info) {
                           return info.param.name;
                         });

// Without Python 3 at build time there are no generated watersheds; say so.
TEST(ThreadCountIdentityGenerated, WatershedsWereGenerated) {
#ifdef VELK_GENERATED_DIR
  EXPECT_FALSE(sorted_subdirectories(VELK_GENERATED_DIR).empty())
      << "no watershed in " << VELK_GENERATED_DIR;
#else
  GTEST_SKIP() << "Python 3 was not found when the build was configured: the generated "
                  "watersheds (bench/generate_watershed.py) are not run on 1, 3 and 8 threads";
#endif
}

TEST(ThreadCount, ParsesAWholeNumberFromOneTo256) {
  struct Case {
    const char* text;
    int expected;  // 0: refused
  };
  const Case cases[] = {
      {"1", 1},  {"4", 4}, {" 8 ", 8}, {"256", 256}, {"0", 0},  {"257", 0},         {"-2", 0},
      {"4x", 0}, {"", 0},  {"two", 0}, {"1.5", 0},   {"+3", 0}, {"99999999999", 0},
  };
  for (const Case& c : cases) {
    const auto count = parse_thread_count(c.text);
    EXPECT_EQ(count.value_or(0), c.expected) << '"' << c.text << '"';
  }
  EXPECT_GE(available_cores(), 1);
}

// The default count gives each thread at least 50 HRUs of the watershed and
// never more threads than cores: 1,000 HRUs keep 20 threads busy, so 8
// cores give 8; 149 HRUs keep 2 (149 / 50 rounded down).
TEST(ThreadCount, TheDefaultUsesAThreadPerFiftyHrusUpToTheCores) {
  struct Case {
    int cores;
    std::int32_t hrus;
    int expected;
  };
  const Case cases[] = {
      {8, 0, 1},     {8, 1, 1},   {8, 49, 1},   {8, 99, 1},         {8, 100, 2},
      {8, 149, 2},   {8, 400, 8}, {8, 1000, 8}, {15, 1000, 15},     {32, 1000, 20},
      {1, 10000, 1}, {4, 150, 3}, {0, 1000, 1}, {256, 100000, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(threads_worth_waking(c.cores, c.hrus), c.expected)
        << c.cores << " cores, " << c.hrus << " HRUs";
  }
}

// An unusable VELK_THREADS is an error of the run, before anything is read
// or written: status 2, a message naming the variable and the value.
TEST(ThreadCount, AnUnusableValueStopsTheRunWithAClearError) {
  struct Case {
    std::string variable, value, expected;
  };
  const std::string count = "\"; it must be a whole number of threads from 1 to 256\n";
  const std::string check = "\"; it must be idle, busy or alternate\n";
  const Case cases[] = {
      {"VELK_THREADS", "many", count},    {"VELK_THREADS", "0", count},
      {"VELK_THREADS", "-1", count},      {"VELK_IDLE_CHECK", "yes", check},
      {"VELK_IDLE_CHECK", "Idle", check}, {"VELK_IDLE_CHECK", "", check},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable + "=" + c.value);
    testing::ScratchDir dir;
    testing::copy_fixture("minimal", dir.path());
    const testing::RunResult r =
        testing::run_velk_with_environment(dir.path(), c.variable + "='" + c.value + "'");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "velk: error: " + c.variable + " is \"" + c.value + c.expected);
    EXPECT_FALSE(dir.exists("fin.fin"));
    EXPECT_FALSE(dir.exists("output.std"));
  }
}

}  // namespace
}  // namespace velk
