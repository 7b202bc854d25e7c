// Test support: the smallest complete watershed project, valid for the sizing
// pass and for the readers of every file it names: "file.cio" with all its
// lines, a routing configuration holding only its end line, a basin file with
// its required lines, a stream water-quality file, empty databases and
// "velkftin.prm". No subbasin, HRU or reach; every weather source generated.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace velk::testing {

class ScratchDir;

struct MinimalInputs {
  // lines[n - 1] is line n of "file.cio".
  std::vector<std::string> cio;
  std::map<std::string, std::string> files;

  // simulation_years years from first_year, days first_day..last_day (0: the
  // whole year).
  explicit MinimalInputs(int simulation_years = 1, int first_year = 2001, int first_day = 0,
                         int last_day = 0);
  // Replaces the value of line n of "file.cio" (the rest of the line is a label).
  void set_cio_value(int n, const std::string& value);
  void write(const ScratchDir& dir) const;
};

}  // namespace velk::testing
