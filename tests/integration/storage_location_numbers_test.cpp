// Storage location numbers of the routing file size the tables of every
// location up to the largest: a number far above what the file's commands
// can use is refused where it stands, before anything is sized; a numbering
// with gaps within twice the command count runs.
#include <gtest/gtest.h>

#include <string>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::apply;

TEST(StorageLocationNumbers, ATypoFarAboveTheCommandsIsRefusedBeforeSizing) {
  // Three commands (subbasin, route, finish) use at most 2 x 3 = 6 locations.
  for (const char* fixture : {"minimal", "subdaily"}) {
    testing::ScratchDir dir;
    testing::copy_fixture(fixture, dir.path());
    apply(dir, {"fig.fig", 2, " subbasin      1999999     1     0     0              1"});
    // 999999 locations of sub-daily steps once took 840 MB; the refusal comes
    // before the state is sized, within 512 MiB of address space (not
    // limited under the address sanitizer, which needs more for itself).
    const testing::RunResult r = testing::address_sanitizer
                                     ? testing::run_velk_in(dir.path())
                                     : testing::run_velk_in(dir.path(), 512L << 10);
    EXPECT_EQ(r.exit_status, 2) << fixture;
    EXPECT_EQ(r.err,
              "velk: error: fig.fig line 2: storage location 999999 is above 6, the largest "
              "this routing file can use: twice its 3 commands (each command stores at most "
              "one location)\n")
        << fixture;
    EXPECT_FALSE(dir.exists("fin.fin")) << fixture;
  }
}

TEST(StorageLocationNumbers, GapsWithinTwiceTheCommandsRun) {
  testing::ScratchDir gaps;
  testing::copy_fixture("minimal", gaps.path());
  // The subbasin stored at 5 and the reach's outflow at 6 (the largest of
  // 2 x 3), the route reading its inflow from 5.
  apply(gaps, {"fig.fig", 2, " subbasin      1     5     1     0     0              1"});
  apply(gaps, {"fig.fig", 4, " route         2     6     1     5     0"});
  const testing::RunResult r = testing::run_velk_in(gaps.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(gaps.exists("fin.fin"));
}

}  // namespace
}  // namespace velk
