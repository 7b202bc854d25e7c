/*
 * Builds the text of small model input sets in memory and writes them to a scratch directory on
 * request. The line builders place values in fixed columns, the file builders put numbered filler
 * lines before them so that they land on a given line, and SizingInputs combines both into a
 * default set. A test can change its lines or files before calling write. File names link the
 * parts: the master control lines, the routing and the HRU line must name the keys used in the
 * file map.
 */
#include "support/sizing_inputs.h"

#include <cstdio>

#include "model/state/routing_command.h"
#include "support/velk_run.h"

namespace velk::testing {

namespace fs = std::filesystem;

// The old directory is saved before the change. If the change throws, the destructor does not run
// and the process stays where it was. The working directory belongs to the whole process, so
// concurrent threads would see the change.
WorkingDirectory::WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which matters in a destructor that
  // may run while an exception unwinds.
  fs::current_path(previous_, ec);
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

namespace {

// Text that already fills the width is returned whole, so an overlong value pushes later columns
// right, whereas left cuts to the width.
std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string left(const std::string& text, std::size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

std::vector<std::string> text_lines(int count, const std::string& label) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(label + " line " + std::to_string(n));
  return lines;
}

}  // namespace

std::vector<std::string> master_control_lines() {
  std::vector<std::string> lines = text_lines(79, "master");
  // Takes line numbers counted from 1 and does not check them; n must lie within the 79 lines.
  auto set = [&](int n, const std::string& text) { lines[n - 1] = text; };
  set(3, "Sizing test watershed");
  set(4, "");
  set(5, "");
  set(7, "fig.fig       | routing configuration");
  set(8, "   1    | NBYR");
  set(15, "   0    | IDT");
  for (int n : {18, 19, 20, 22, 23, 24, 26, 28, 30}) set(n, "   0");
  set(47, "basins.bsn");
  set(49, "plant.dat");
  set(50, "till.dat");
  set(51, "pest.dat");
  set(52, "fert.dat");
  set(53, "urban.dat");
  set(78, "");
  set(79, "   0    | ISPROJ");
  return lines;
}

// One blank and the nine-column word fill columns 1 to 10, so icode ends in column 16 and the
// other integers in 22, 28, 34 and 40.
std::string command_line(int icode, int ic, int inum1, int inum2, int inum3) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %-9s%6d%6d%6d%6d%6d", "command", icode, ic, inum1, inum2,
                inum3);
  return buffer;
}

std::string continuation_line(const std::string& name) {
  return std::string(10, ' ') + name;
}

std::string subbasin_file(int hru_count, const std::vector<std::string>& hru_lines) {
  std::vector<std::string> lines = text_lines(61, "subbasin");
  lines[52] = right(std::to_string(hru_count), 16) + "    | HRUTOT";
  lines.insert(lines.end(), hru_lines.begin(), hru_lines.end());
  return join_lines(lines);
}

std::string hru_line(const std::string& management, const std::string& soil,
                     const std::string& chemistry, const std::string& landscape) {
  // Four names of 13 columns and 52 blanks make 104 columns, which puts the landscape value in 105
  // to 110. Without one the line ends at column 104.
  std::string line = left("hru.hru", 13) + left(management, 13) + left(soil, 13) +
                     left(chemistry, 13) + std::string(52, ' ');
  if (!landscape.empty()) line += right(landscape, 6);
  return line;
}

std::string soil_file(const std::vector<std::string>& depth_fields) {
  std::vector<std::string> lines = text_lines(7, "soil");
  std::string depth_line = left(" Depth                [mm]:", 27);
  // The label fills 27 columns, so the first field spans 28 to 39 and the second 40 to 51.
  for (const std::string& field : depth_fields) depth_line += right(field, 12);
  lines.push_back(depth_line);
  lines.push_back(" Bulk density: text after the depth line");
  return join_lines(lines);
}

std::string management_file(const std::vector<std::string>& operation_lines) {
  std::vector<std::string> lines = text_lines(30, "management");
  lines.insert(lines.end(), operation_lines.begin(), operation_lines.end());
  return join_lines(lines);
}

std::string operation_line(OperationCode code, std::int32_t value) {
  char buffer[64];
  // The literal start is 16 columns long; changing it would move the code out of columns 17 to 18
  // and the value out of 20 to 23.
  std::snprintf(buffer, sizeof buffer, "  4 15    0.150 %2d %4d", code_value(code), value);
  return buffer;
}

std::string chemistry_file(const std::vector<std::string>& pesticide_lines) {
  std::vector<std::string> lines = text_lines(11, "chemistry");
  lines.insert(lines.end(), pesticide_lines.begin(), pesticide_lines.end());
  return join_lines(lines);
}

SizingInputs::SizingInputs() {
  files["basins.bsn"] = join_lines(text_lines(17, "basin")) + "   0    | IEVENT\n";
  files["plant.dat"] =
      "   1  AGRL    1\n plant line 2\n plant line 3\n plant line 4\n plant line 5\n";
  files["till.dat"] = "   1  ZEROTILL\n";
  files["pest.dat"] = "  1  pesticide\n";
  files["fert.dat"] = "   1  Elem-N\n";
  files["urban.dat"] = "  1  URHD\n urban line 2\n";
  files["sub1.sub"] = subbasin_file(1, {hru_line("mgt1.mgt", "soil1.sol", "chm1.chm")});
  files["mgt1.mgt"] = management_file({operation_line(OperationCode::plant, 1),
                                       operation_line(OperationCode::harvest_and_kill), ""});
  files["soil1.sol"] = soil_file({"300.00", "600.00"});
  files["chm1.chm"] = chemistry_file({});
  // Each command that names a file is followed directly by its continuation line.
  set_routing({command_line(command_code::subbasin, 1, 1), continuation_line("sub1.sub"),
               command_line(command_code::route, 2, 1, 1), continuation_line("rch1.rte"),
               command_line(command_code::end, 0)});
}

void SizingInputs::set_routing(const std::vector<std::string>& lines) {
  files["fig.fig"] = join_lines(lines);
}

// The map is written after the control lines, so an entry named "file.cio" would replace them.
void SizingInputs::write(const ScratchDir& dir) const {
  if (!cio.empty()) dir.write("file.cio", join_lines(cio));
  for (const auto& [name, contents] : files) dir.write(name, contents);
}

}  // namespace velk::testing
