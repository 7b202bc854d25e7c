// The bundled example watershed with its maize HRU (s1h1) irrigated: an
// automatic irrigation on a soil-water deficit from the shallow aquifer of its
// own subbasin and a scheduled irrigation from the deep aquifer.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velk::testing {

// One management-operation line in its fixed columns.
inline std::string operation_line(int month, int day, int code, int int_1, int int_2, int int_3,
                                  double real_1, double real_2, double real_3, double real_4,
                                  int int_4) {
  char line[128];
  std::snprintf(
      line, sizeof line, " %2d %2d %8s %2d %4d %3d %2d %12.5f %6.2f %11.5f %4.2f %6.2f %5.2f%12d",
      month, day, "", code, int_1, int_2, int_3, real_1, real_2, real_3, real_4, 0.0, 0.0, int_4);
  return line;
}

inline void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The trigger of the automatic irrigation: its type (1 plant water stress,
// 2 soil-water deficit) and threshold.
struct IrrigationTrigger {
  int type = 2;
  double threshold = 30;
};

// Rewrites s1h1.mgt in dir: shallow aquifer of subbasin 1 as the HRU's
// source; automatic irrigation from 10 May (by default a deficit above 30 mm;
// at most 25 mm, efficiency 0.8, a tenth running off) and 20 mm on 1 July from
// the deep aquifer (efficiency 0.8, a fifth running off).
inline void irrigate_maize_hru(const std::filesystem::path& dir, IrrigationTrigger trigger = {}) {
  const std::filesystem::path file = dir / "s1h1.mgt";
  std::ifstream in(file);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  in.close();
  replace_once(text, "               0    | irrsc", "               3    | irrsc");
  replace_once(text, "               0    | irrno", "               1    | irrno");
  const std::string pesticide = "  5  6           4    1             1.50000\n";
  replace_once(
      text, pesticide,
      pesticide +
          operation_line(5, 10, 10, trigger.type, 3, 1, trigger.threshold, 0.8, 25, 0.1, 1) + "\n");
  const std::string side_dressing = "  6 12           3    1           250.00000   0.00\n";
  replace_once(text, side_dressing,
               side_dressing + operation_line(7, 1, 2, 0, 4, 0, 20, 0, 0.8, 0.2, 1) + "\n");
  std::ofstream(file) << text;
}

}  // namespace velk::testing
