// The general section of "input.std" and the headers of "output.std",
// "output2.std", "hyd.out" and "chan.deg".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::banner_block;
using testing::OutputState;

// The tests set the run's switches, let write_run_options_summary write the general section and
// the file headers, and compare the text read back. Options holds the switches of one case, and
// summarised copies them into a new model state, opens the files and runs the writer once. The
// expected text is put together from shared pieces: b gives the indents as a number of blanks,
// run_heading the banner with the run length and area, and seed_lines the nine seed lines.
std::string b(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// The same heading opens input.std and makes up the whole of output.std. The area of 123.4567 set
// in summarised is rounded to three decimals, 123.457.
const std::string run_heading = banner_block() + b(9) + "Number of years in run:    3\n" + b(9) +
                                "Area of watershed:      123.457 km2\n";

// Labels stand in print order, but each seed is found through the stream order. The first label
// uses stream 9 and shows 1009, and the last uses stream 1 and shows 1001. Reading the seeds
// directly by position would show them reversed.
std::string seed_lines() {
  const char* labels[] = {"wet/dry day prob  ", "radiation         ", "precipitation     ",
                          "0.5 hr rainfall   ", "wind speed        ", "irrigation        ",
                          "relative humidity ", "max temperature   ", "min temperature   "};
  // Stream order 9, 8, ..., 1 and seed 1000 + stream.
  std::string text = "\n";
  for (int p = 1; p <= 9; ++p) {
    text += b(9) + "Initial random number seed: " + labels[p - 1] + " " + b(10) +
            std::to_string(1000 + 10 - p) + "\n";
  }
  return text;
}

// The defaults describe a run with measured daily weather and every optional process off, so a
// case names only the switches it changes. Designated initializers must follow the declaration
// order, so moving a field here can break the cases below.
struct Options {
  int precip = 1, temp = 1, routing = 0, step = 0, pet = 0, method = 0, degradation = 0, algae = 0,
      quality = 0, crack = 0, cycles = 0, mode = 0;
};

std::unique_ptr<OutputState> summarised(const Options& c) {
  auto owned = std::make_unique<OutputState>();
  OutputState& o = *owned;
  run_control& run = o.s->run_control;
  basin_parameters& basin = o.s->basin_parameters;
  run.simulation_years = 3;
  o.s->watershed_constants.area_km2 = 123.4567;
  run.random_generator_cycles = c.cycles;
  for (int p = 1; p <= 9; ++p) {
    // Position p draws from stream 10 - p, and that stream's seed is stored under the stream
    // number. A writer that confused position with stream would print the wrong seed for every
    // label but the fifth.
    run.seed_stream_order(p) = 10 - p;
    o.s->hru_state.random_seeds(10 - p, 1) = 1000 + 10 - p;
  }
  run.precip_source = c.precip;
  run.temp_source = c.temp;
  run.time_step_minutes = c.step;
  run.special_project_mode = c.mode;
  basin.rainfall_runoff_routing_option = c.routing;
  basin.pet_method = c.pet;
  basin.routing_method = c.method;
  basin.channel_degradation = c.degradation;
  basin.subbasin_algae_cbod_loads = c.algae;
  basin.instream_water_quality = c.quality;
  basin.crack_flow = c.crack;
  // The switches, among them the project mode, are all in place before the files are opened and
  // the summary is written.
  o.open_files();
  write_run_options_summary(*o.s);
  return owned;
}

// The whole file is compared, so an additional line fails as well as a missing one. Zero generator
// cycles print a sentence about default numbers instead of a count, and crack flow prints nothing
// when it is off.
TEST(RunOptionsSummary, GeneralSectionOfAMeasuredDailyRun) {
  const auto owned = summarised({});
  OutputState& o = *owned;
  EXPECT_EQ(
      o.read("input.std"),
      run_heading + b(9) + "Random number generator cycles: 0, use default numbers\n" +
          seed_lines() + "\n" + b(9) + "Precipitation data used in run:\n" + b(10) +
          "Multiple gages read for watershed\n" + b(13) + "Daily rainfall data used\n\n" + b(9) +
          "Temperature data used in run:\n" + b(10) + "Multiple gages read for watershed\n\n" +
          b(9) + "PET method used: Priestley-Taylor\n\n" + b(9) +
          "Rainfall/Runoff/Routing Option:\n" + b(10) + "Daily rainfall data\n" + b(10) +
          "Runoff estimated with curve number method\n" + b(10) + "Daily stream routing\n" + b(11) +
          "Variable Storage routing method\n" + b(11) + "Channel dimensions remain constant\n" +
          b(11) + "Subbasin algae/CBOD loadings not modeled\n" + b(11) +
          "In-stream nutrient transformations not modeled\n");
}

// The lines after the seeds, for the switch values that change them.
TEST(RunOptionsSummary, SwitchesChooseTheirLines) {
  // Present texts must occur somewhere in input.std and absent ones nowhere. Several run over a
  // line break, which also fixes what comes next: generated rain is followed by a blank line, with
  // no line on daily or subdaily data.
  struct Case {
    const char* name;
    Options options;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases{
      {"sub-daily measured rain, 60 minutes",
       {.routing = 1,
        .step = 60,
        .pet = 1,
        .method = 1,
        .degradation = 1,
        .algae = 1,
        .quality = 1,
        .crack = 1,
        .cycles = 7},
       {b(9) + "Random number generator cycles:    7\n",
        b(13) + "Subdaily rainfall data used, summarized every  60min\n",
        b(10) + "Subdaily rainfall data\n" + b(10) + "Runoff estimated with Green & Ampt method\n" +
            b(10) + "Hourly stream routing\n",
        "PET method used: Penman-Monteith\n", b(11) + "Muskingum routing method\n",
        b(11) + "Channel dimensions change due to deposition/degradation\n",
        b(11) + "Subbasin algae/CBOD loadings modeled\n",
        b(11) + "In-stream nutrient transformations modeled using QUAL2E equations\n\n" + b(9) +
            "Crack flow modeled\n"},
       {"Daily rainfall data used"}},
      {"generated weather",
       {.precip = 2, .temp = 2, .routing = 1, .pet = 2},
       {"Precipitation data used in run:\n" + b(10) + "Multiple gages simulated for watershed\n\n",
        "Temperature data used in run:\n" + b(10) + "Multiple gages simulated for watershed\n\n",
        "PET method used: Hargreaves\n"},
       {"Subdaily rainfall data used", "read for watershed"}},
      {"routing option 2, unknown switches",
       {.precip = 1,
        .temp = 5,
        .routing = 2,
        .step = 15,
        .pet = 3,
        .method = 4,
        .degradation = 2,
        .algae = 3,
        .quality = 9},
       {"summarized every  15min\n", "PET method used: read in values\n",
        "Temperature data used in run:\n\n" + b(9) + "PET", "Rainfall/Runoff/Routing Option:\n"},
       {"Daily rainfall data\n", "Subdaily rainfall data\n", "routing method", "Channel", "algae",
        "In-stream", "Crack"}},
  };
  for (const Case& c : cases) {
    const auto owned = summarised(c.options);
    OutputState& o = *owned;
    const std::string text = o.read("input.std");
    for (const std::string& line : c.present) {
      EXPECT_NE(text.find(line), std::string::npos) << c.name << ": " << line << "\n" << text;
    }
    // The search is case-sensitive, so "Daily rainfall data used" does not match inside "Subdaily
    // rainfall data used".
    for (const std::string& line : c.absent) {
      EXPECT_EQ(text.find(line), std::string::npos) << c.name << ": " << line;
    }
    // Routing option 2 leaves the section's end right after its heading.
    if (c.options.routing == 2) {
      // The heading with its line break is 32 characters long, so this compares the very end of
      // the file and shows that no routing or channel line follows.
      EXPECT_EQ(text.substr(text.size() - 32), "Rainfall/Runoff/Routing Option:\n") << c.name;
    }
  }
}

// Only mode 1 repeats the heading in output2.std; in modes 0 and 2 that file reads back as empty
// text. The headers of hyd.out and chan.deg are the same in all three modes, and no reach rows
// follow the one in chan.deg.
TEST(RunOptionsSummary, WatershedFileHeadersAndTheRoutingAndChannelFiles) {
  for (int mode : {0, 1, 2}) {
    const auto owned = summarised({.mode = mode});
    OutputState& o = *owned;
    EXPECT_EQ(o.read("output.std"), run_heading) << mode;
    EXPECT_EQ(o.read("output2.std"), mode == 1 ? run_heading : "") << mode;
    EXPECT_EQ(o.read("hyd.out"),
              "  icode   ic inum1 inum2 inum3   subed  recmonps reccnstps  flow(m^3)   sed(t)"
              "      orgn(kg)    orgp(kg)    nitrate(kg) sol.p(kg)   sol.pst(mg) sor.pst(mg)\n");
    EXPECT_EQ(
        o.read("chan.deg"),
        "\n Initial Dimen Channel Dimensions \n Reach    Depth (m)  Width (m)  Slope (m/m)\n");
  }
}

}  // namespace
}  // namespace velk
