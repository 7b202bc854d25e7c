// Test support: small input sets for the sizing pass, built line by line,
// and a scope that makes a directory the working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/state/operation_code.h"

namespace velk::testing {

class ScratchDir;

// Makes dir the working directory until the object goes out of scope.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Lines joined with '\n', each line ended.
std::string join_lines(const std::vector<std::string>& lines);

// The 79 lines of a "file.cio" that the sizing pass reads: routing
// configuration "fig.fig", 1 year, daily steps, no weather gages, basin file
// "basins.bsn", databases "plant.dat", "till.dat", "pest.dat", "fert.dat",
// "urban.dat", no septic database (line 78 blank), line 79 "0". Every other
// line is a text line. lines[n - 1] is line n.
std::vector<std::string> master_control_lines();

// A routing command line: mark, 9 ignored columns, then five 6-column integers.
std::string command_line(int icode, int ic, int inum1 = 0, int inum2 = 0, int inum3 = 0);
// A continuation line naming one file in columns 11-23.
std::string continuation_line(const std::string& name);

// A subbasin file of 61 header lines whose line 53 holds hru_count, then the
// given HRU lines.
std::string subbasin_file(int hru_count, const std::vector<std::string>& hru_lines);
// An HRU line of a subbasin file: general file "hru.hru", then the management,
// soil and soil-chemistry names, and the landscape-routing column 105-110.
std::string hru_line(const std::string& management, const std::string& soil,
                     const std::string& chemistry, const std::string& landscape = "");
// A soil file whose line 8 holds the given depth fields, each right-adjusted
// in 12 columns from column 28.
std::string soil_file(const std::vector<std::string>& depth_fields);
// A management file of 30 general lines and the given operation lines.
std::string management_file(const std::vector<std::string>& operation_lines);
// An operation line with the code in columns 17-18 and integer 1 in 20-23.
std::string operation_line(OperationCode code, std::int32_t value = 0);
// A soil-chemistry file of 11 header lines and the given pesticide lines.
std::string chemistry_file(const std::vector<std::string>& pesticide_lines);

// A complete input set for the sizing pass: "file.cio" as lines and every
// other file by name. The default set has one subbasin "sub1.sub" with one
// HRU ("mgt1.mgt", "soil1.sol", "chm1.chm"), a route command, the closing
// line, a basin file of 18 lines and one record in every database.
struct SizingInputs {
  std::vector<std::string> cio = master_control_lines();
  std::map<std::string, std::string> files;

  SizingInputs();
  // Replaces the routing configuration by these lines.
  void set_routing(const std::vector<std::string>& lines);
  // Writes every file into dir; no "file.cio" when cio is empty.
  void write(const ScratchDir& dir) const;
};

}  // namespace velk::testing
