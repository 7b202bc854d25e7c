// Test support: a sub-daily fixture as a daily run of the same inputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk::testing {

// The basin file's sub-daily option set to 0 and the gage's hourly records
// summed into daily ones ("yyyyddd" then F5.1, the elevation line in the
// daily layout). The fixture's basin file must hold the option as
// "               1    | rainfall_runoff_routing_option".
inline void make_daily_run(const std::filesystem::path& dir) {
  std::string basin = read_file(dir / "basin.bsn");
  const std::string subdaily = "               1    | rainfall_runoff_routing_option";
  const std::size_t at = basin.find(subdaily);
  ASSERT_NE(at, std::string::npos);
  basin.replace(at, subdaily.size(), "               0    | rainfall_runoff_routing_option");
  std::ofstream(dir / "basin.bsn") << basin;

  std::istringstream in(read_file(dir / "pcp1.pcp"));
  std::string out;
  std::vector<std::string> days;
  std::map<std::string, double> mm;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line_number <= 3) {
      out += line + "\n";
      continue;
    }
    if (line_number == 4) {
      out += "Elev     335\n";
      continue;
    }
    if (line.size() < 12) continue;
    const std::string day = line.substr(0, 7);
    // An hourly record holds "h:mm" from column 9, a daily one blanks.
    const double value = std::stod(line.substr(line[9] == ':' || line[10] == ':' ? 12 : 10));
    if (!mm.contains(day)) days.push_back(day);
    mm[day] += value;
  }
  for (const std::string& day : days) {
    char value[16];
    std::snprintf(value, sizeof value, "%5.1f", mm[day]);
    out += day + value + "\n";
  }
  std::ofstream(dir / "pcp1.pcp") << out;
}

}  // namespace velk::testing
