// The end of a run of the bundled example watershed: "output.std" closes with
// the basin summary and then one pesticide block per herbicide; under carbon
// model 2 with daily printing the soil carbon files get their rows for every
// printed day.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Copies the example into dir and sets the option labelled `label` (the
// last figure before the label) in `file` to `value`.
void set_option(const testing::ScratchDir& dir, const std::string& file, const std::string& label,
                char value) {
  std::string text = dir.read(file);
  const std::size_t at = text.find("| " + label);
  ASSERT_NE(at, std::string::npos) << label;
  const std::size_t figure = text.find_last_of("0123456789", at);
  ASSERT_NE(figure, std::string::npos) << label;
  text[figure] = value;
  dir.write(file, text);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::size_t find_line(const std::vector<std::string>& lines, const std::string& start,
                      std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) == 0) return i;
  }
  return lines.size();
}

TEST(ExampleSummaries, RunEndsWithBasinThenPesticideSummaries) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  set_option(dir, "basin.bsn", "carbon_model", '2');
  set_option(dir, "file.cio", "print_frequency", '1');
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;

  const std::vector<std::string> std_lines = lines_of(dir.read("output.std"));
  const std::size_t final_values = find_line(std_lines, "    FINAL VALUES");
  ASSERT_LT(final_values, std_lines.size());
  EXPECT_EQ(find_line(std_lines, "    FINAL VALUES", final_values + 1), std_lines.size())
      << "one summary per run";
  const std::size_t septic = find_line(std_lines, std::string(19, ' ') + "BOD SEPTIC = ");
  const std::size_t first =
      find_line(std_lines, "AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #  1:");
  const std::size_t second =
      find_line(std_lines, "AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #  2:");
  EXPECT_LT(final_values, septic);
  EXPECT_LT(septic, first);
  EXPECT_LT(first, second);
  ASSERT_LT(second, std_lines.size());
  // The second block and its final amounts end the file.
  EXPECT_EQ(std_lines.size(), second + 10);
  EXPECT_EQ(
      std_lines.back().rfind(std::string(19, ' ') + "FINAL AMOUNT OF PESTICIDE IN GROUND = ", 0),
      0u);

  // Nine printed years, 2002-2010, two of them leap years: 3287 days.
  const std::vector<std::string> daily = lines_of(dir.read("deruz_daily.txt"));
  const std::vector<std::string> profile = lines_of(dir.read("deruz_profile.txt"));
  ASSERT_EQ(daily.size(), 1u + 3287u);
  ASSERT_GT(profile.size(), 1u);
  // Every day holds the layers of HRU 1 in order: the first day's count.
  std::size_t layers = 0;
  while (1 + layers < profile.size() && profile[1 + layers].substr(0, 8) == profile[1].substr(0, 8))
    ++layers;
  ASSERT_GT(layers, 0u);
  EXPECT_EQ(profile.size() - 1, 3287 * layers);
  for (std::size_t row = 1; row < profile.size(); ++row) {
    const int layer = std::stoi(profile[row].substr(8, 2));
    EXPECT_EQ(static_cast<std::size_t>(layer), (row - 1) % layers + 1) << "row " << row;
    if (layer != static_cast<int>((row - 1) % layers + 1)) break;
  }
  for (const char* file : {"output.std", "deruz_daily.txt", "deruz_profile.txt"}) {
    const std::string text = dir.read(file);
    EXPECT_EQ(text.find("nan"), std::string::npos) << file;
    EXPECT_EQ(text.find("NaN"), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace velk
