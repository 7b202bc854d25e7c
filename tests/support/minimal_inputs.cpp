/*
 * Builds the input files as text in memory and writes them to a scratch directory on request. The
 * constructor fills cio, the lines of the master file, and the map files, which holds the other
 * files by name; a test may change either before it calls write. The names given in the master
 * file and in the basin file must match the keys of the map, since write puts each entry under its
 * key. Two small helpers lay out the value lines and the rows of zeros.
 */
#include "support/minimal_inputs.h"

#include "model/state/routing_command.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk::testing {

namespace {

// Pads the value with blanks to 16 columns before the bar, so "0" is followed by 15 blanks. A
// longer value keeps its full length and pushes the bar to the right.
std::string value_line(const std::string& value, const std::string& label) {
  std::string line = value;
  if (line.size() < 16) line.resize(16, ' ');
  return line + "| " + label;
}

// Each value takes four columns, so 20 values make a line of 80 characters.
std::string zeros(int count) {
  std::string line;
  for (int k = 0; k < count; ++k) line += "   0";
  return line;
}

// Lines of a basin file up to the last required line: titles and section
// lines as text, every value 0 (the readers' defaults apply), no PET file.
std::vector<std::string> basin_lines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 72; ++n) {
    switch (n) {
      case 1:
      case 2:
      case 3:
      case 17:
      case 25:
      case 35:
      case 37:
      case 39:
      case 57:
        lines.push_back("Basin section line " + std::to_string(n));
        break;
      case 12:
        lines.push_back("             | PET file name");
        break;
      case 56:
        lines.push_back("   0 | half-hour rainfall method");
        break;
      // This name must be the key under which the constructor stores the stream water-quality
      // text.
      case 64:
        lines.push_back("stream.wwq   | stream water-quality file");
        break;
      default:
        lines.push_back(value_line("0", "basin value " + std::to_string(n)));
    }
  }
  return lines;
}

std::vector<std::string> stream_quality_lines() {
  std::vector<std::string> lines{"Stream water quality"};
  for (int n = 2; n <= 21; ++n) lines.push_back(value_line("0", "value " + std::to_string(n)));
  return lines;
}

}  // namespace

MinimalInputs::MinimalInputs(int simulation_years, int first_year, int first_day, int last_day) {
  // Starts with 85 empty lines, so a line that is not set below is still written and the lines
  // after it keep their numbers.
  cio.assign(85, "");
  auto set = [&](int n, const std::string& text) { cio[n - 1] = text; };
  auto value = [&](int n, const std::string& v, const std::string& label) {
    set(n, value_line(v, label));
  };
  set(1, "Master watershed file: file.cio");
  set(2, "Project description");
  set(3, "Minimal watershed");
  set(6, "General information");
  set(7, "fig.fig       | routing configuration");
  value(8, std::to_string(simulation_years), "NBYR");
  value(9, std::to_string(first_year), "IYR");
  value(10, std::to_string(first_day), "IDAF");
  value(11, std::to_string(last_day), "IDAL");
  set(12, "Climate");
  value(13, "0", "IGEN");
  value(14, "2", "PCPSIM");
  value(15, "0", "IDT");
  value(16, "0", "IDIST");
  value(17, "0", "REXP");
  for (int n : {18, 19, 20}) value(n, "0", "precipitation gages");
  value(21, "2", "TMPSIM");
  for (int n : {22, 23, 24}) value(n, "0", "temperature gages");
  value(25, "2", "SLRSIM");
  value(26, "0", "NSTOT");
  value(27, "2", "RHSIM");
  value(28, "0", "NHTOT");
  value(29, "2", "WNDSIM");
  value(30, "0", "NWTOT");
  value(31, "0", "FCSTYR");
  value(32, "0", "FCSTDAY");
  value(33, "0", "FCSTCYCLES");
  set(34, "Precipitation files");
  set(38, "Temperature files");
  set(46, "Watershed modeling options");
  set(47, "basins.bsn    | basin file");
  set(48, "Databases");
  set(49, "plant.dat     | plant database");
  set(50, "till.dat      | tillage database");
  set(51, "pest.dat      | pesticide database");
  set(52, "fert.dat      | fertilizer database");
  set(53, "urban.dat     | urban database");
  set(54, "Special projects");
  value(55, "0", "ISPROJ");
  value(56, "0", "ICLB");
  set(58, "Output information");
  value(59, "0", "IPRINT");
  value(60, "0", "NYSKIP");
  value(61, "0", "ILOG");
  value(62, "0", "IPRP");
  set(63, "Reach output variables");
  set(64, "Reach output variables");
  set(65, zeros(20));
  set(66, "Subbasin output variables");
  set(67, zeros(15));
  set(68, "HRU output variables");
  set(69, zeros(20));
  set(70, "HRU data to be printed");
  set(71, zeros(20));
  set(72, "Atmospheric deposition");
  for (int n = 74; n <= 77; ++n) value(n, "0", "output switch");
  for (int n = 79; n <= 85; ++n) value(n, "0", "output switch");

  files["fig.fig"] = join_lines({command_line(command_code::end, 0)});
  files["basins.bsn"] = join_lines(basin_lines());
  files["stream.wwq"] = join_lines(stream_quality_lines());
  // The databases are named in the master file, so they must exist, but they hold no records.
  for (const char* db : {"plant.dat", "till.dat", "pest.dat", "fert.dat", "urban.dat"}) {
    files[db] = "";
  }
  files["velkftin.prm"] = join_lines({"0.0", "0.0", "0", "0.0", "0.0"});
}

// Pads the value as the constructor does. n counts from 1 and must lie within cio, 1 to 85 as
// built, because it is used as an index directly.
void MinimalInputs::set_cio_value(int n, const std::string& value) {
  cio[n - 1] = value_line(value, "value");
}

void MinimalInputs::write(const ScratchDir& dir) const {
  dir.write("file.cio", join_lines(cio));
  for (const auto& [name, contents] : files) dir.write(name, contents);
}

}  // namespace velk::testing
