// The program stops on inputs the sizing pass cannot count: exit status 2,
// the file and line on standard error, and no "fin.fin".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/state/routing_command.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::command_line;
using testing::continuation_line;
using testing::SizingInputs;

struct BinaryFailure {
  const char* name;
  std::function<void(SizingInputs&)> edit;
  std::string message_start;  // "velk: error: FILE line N: "
};

void PrintTo(const BinaryFailure& c, std::ostream* os) {
  *os << c.name;
}

class SizingFailuresOfTheProgram : public ::testing::TestWithParam<BinaryFailure> {};

TEST_P(SizingFailuresOfTheProgram, ExitWithStatus2AndNoCompletionMarker) {
  SizingInputs inputs;
  GetParam().edit(inputs);
  testing::ScratchDir dir;
  inputs.write(dir);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err.rfind(GetParam().message_start, 0), 0u) << r.err;
  EXPECT_FALSE(dir.exists("fin.fin"));
  EXPECT_EQ(r.out.find("Execution successfully completed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sizing, SizingFailuresOfTheProgram,
    ::testing::Values(
        BinaryFailure{"MissingSoilFile", [](SizingInputs& in) { in.files.erase("soil1.sol"); },
                      // Named on the first HRU line of the subbasin file, its line 62.
                      "velk: error: sub1.sub line 62: soil1.sol does not exist"},
        BinaryFailure{"RoutingEndingBeforeAContinuationLine",
                      [](SizingInputs& in) {
                        in.set_routing({command_line(command_code::subbasin, 1, 1),
                                        continuation_line("sub1.sub"),
                                        command_line(command_code::reservoir, 2, 1, 1)});
                      },
                      // The reservoir command's continuation was to be line 4.
                      "velk: error: fig.fig line 4: "},
        BinaryFailure{"SubbasinFileOfFewerThan61Lines",
                      [](SizingInputs& in) {
                        std::string text;
                        for (int n = 1; n <= 52; ++n) text += "subbasin text\n";
                        in.files["sub1.sub"] = text + "   1\nline 54\nline 55\n";
                      },
                      // Line 56, the first line not there.
                      "velk: error: sub1.sub line 56: "},
        BinaryFailure{"FileNameWithAPathSeparator",
                      [](SizingInputs& in) { in.cio[47 - 1] = "..\\basins.bsn"; },
                      "velk: error: file.cio line 47: file name '..\\basins.bsn' must be a "
                      "plain name"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
