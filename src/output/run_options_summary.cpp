// The general section of "input.std" and the headers of "output.std",
// "output2.std", "hyd.out" and "chan.deg", written once before the runs.
#include <array>
#include <string_view>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "output/file_headers.h"
#include "output/output_codes.h"
#include "output/output_steps.h"

namespace velk {

namespace {

// Weather source codes of "file.cio".
constexpr std::int32_t measured = 1;
constexpr std::int32_t simulated = 2;

// The order is that of the positions in seed_stream_order, not of the streams themselves: label p
// - 1 goes with the stream number found at position p.
constexpr std::array<std::string_view, 9> seed_labels{
    "Initial random number seed: wet/dry day prob  ",
    "Initial random number seed: radiation         ",
    "Initial random number seed: precipitation     ",
    "Initial random number seed: 0.5 hr rainfall   ",
    "Initial random number seed: wind speed        ",
    "Initial random number seed: irrigation        ",
    "Initial random number seed: relative humidity ",
    "Initial random number seed: max temperature   ",
    "Initial random number seed: min temperature   "};

// Banner, title, run length and watershed area.
void write_run_heading(OutputFile& out, const ModelState& s) {
  static const Form length(
      "(T10,'Number of years in run: ',I4,/,T10,'Area of watershed: ',F12.3,' km2')");
  write_banner_block(out, s.run_control);
  out.write(length, {s.run_control.simulation_years, s.watershed_constants.area_km2});
}

// Prints a form made up of text and positions alone, so the value list is empty. The form is built
// anew on each call, which fits lines written once and not rows written daily.
void write_literal(OutputFile& out, std::string_view form) {
  out.write(Form(form), {});
}

void write_weather_and_methods(OutputFile& out, const ModelState& s) {
  const run_control& run = s.run_control;
  const basin_parameters& basin = s.basin_parameters;
  write_literal(out, "(/,T10,'Precipitation data used in run:')");
  if (run.precip_source == measured) {
    write_literal(out, "(T11,'Multiple gages read for watershed')");
    // An option above 0 counts as sub-daily here and names the time step, while the routing
    // section below has text just for 0 and subdaily_green_ampt_routing.
    if (basin.rainfall_runoff_routing_option > 0) {
      out.write(Form("(T14,'Subdaily rainfall data used, summarized every ',I3,'min')"),
                {run.time_step_minutes});
    } else {
      write_literal(out, "(T14,'Daily rainfall data used')");
    }
  } else if (run.precip_source == simulated) {
    write_literal(out, "(T11,'Multiple gages simulated for watershed')");
  }

  write_literal(out, "(/,T10,'Temperature data used in run:')");
  if (run.temp_source == measured) {
    write_literal(out, "(T11,'Multiple gages read for watershed')");
  } else if (run.temp_source == simulated) {
    write_literal(out, "(T11,'Multiple gages simulated for watershed')");
  }

  constexpr std::array<std::string_view, 4> pet_methods{
      "(/,T10,'PET method used: Priestley-Taylor')", "(/,T10,'PET method used: Penman-Monteith')",
      "(/,T10,'PET method used: Hargreaves')", "(/,T10,'PET method used: read in values')"};
  // The method number indexes the list directly, so 2 gives Hargreaves. The range test keeps a
  // number outside 0 to 3 from reading beyond the four texts; no PET line is printed then.
  if (basin.pet_method >= 0 && basin.pet_method < 4) {
    write_literal(out, pet_methods[static_cast<std::size_t>(basin.pet_method)]);
  }

  write_literal(out, "(/,T10,'Rainfall/Runoff/Routing Option:')");
  // An option other than these two leaves the heading without text beneath it.
  if (basin.rainfall_runoff_routing_option == 0) {
    write_literal(out,
                  "(T11,'Daily rainfall data',/,T11,'Runoff estimated with ',"
                  "'curve number method',/,T11,'Daily stream routing')");
  } else if (basin.rainfall_runoff_routing_option == subdaily_green_ampt_routing) {
    write_literal(out,
                  "(T11,'Subdaily rainfall data',/,T11,'Runoff estimated with',"
                  "' Green & Ampt method',/,T11,'Hourly stream routing')");
  }

  // Choices 0 and 1 of a method switch; other values print no line.
  const auto choice = [&](std::int32_t value, std::string_view zero, std::string_view one) {
    if (value == 0) write_literal(out, zero);
    if (value == 1) write_literal(out, one);
  };
  choice(basin.routing_method, "(T12,'Variable Storage routing method')",
         "(T12,'Muskingum routing method')");
  choice(basin.channel_degradation, "(T12,'Channel dimensions remain constant')",
         "(T12,'Channel dimensions change due to deposition/degrad','ation')");
  choice(basin.subbasin_algae_cbod_loads, "(T12,'Subbasin algae/CBOD loadings not modeled')",
         "(T12,'Subbasin algae/CBOD loadings modeled')");
  choice(basin.instream_water_quality, "(T12,'In-stream nutrient transformations not modeled')",
         "(T12,'In-stream nutrient transformations modeled using',' QUAL2E equations')");
  if (basin.crack_flow == 1) write_literal(out, "(/,T10,'Crack flow modeled')");
}

}  // namespace

// The units are taken without the open test that result_file makes, so each file has to be open
// before this is called. The second watershed file is needed just in the two-run mode.
void write_run_options_summary(ModelState& s) {
  const run_control& run = s.run_control;
  OutputFile& input_std = s.units.output(input_summary_unit);
  write_run_heading(input_std, s);
  if (run.random_generator_cycles != 0) {
    input_std.write(Form("(T10,'Random number generator cycles: ',I4)"),
                    {run.random_generator_cycles});
  } else {
    write_literal(input_std, "(T10,'Random number generator cycles: 0, use default numbers')");
  }
  // The seeds of HRU 1, stream by stream.
  const Form first_seed("(/,T10,A,1X,I14)");
  // Same columns as first_seed but without the leading slash, which sets one empty line ahead of
  // the block.
  const Form seed("(T10,A,1X,I14)");
  for (std::size_t p = 1; p <= seed_labels.size(); ++p) {
    // Position p says which stream serves the purpose of label p. With stream 4 at position 1, the
    // wet/dry label is printed with the seed random_seeds(4, 1).
    const std::int32_t stream = run.seed_stream_order(static_cast<std::int64_t>(p));
    const Table<std::int32_t, 2>& seeds = s.hru_state.random_seeds;
    // A stream without an entry for HRU 1 prints 0 instead of reading outside the table.
    const std::int32_t value = seeds.contains({stream, 1}) ? seeds(stream, 1) : 0;
    input_std.write(p == 1 ? first_seed : seed, {seed_labels[p - 1], value});
  }
  write_weather_and_methods(input_std, s);

  write_run_heading(s.units.output(watershed_output_unit), s);
  if (run.special_project_mode == project_mode::two_runs)
    write_run_heading(s.units.output(second_watershed_output_unit), s);

  // Heads the rows that write_command_totals prints to the same unit: six integers, two labels and
  // eight totals from flow to sor.pst. The positions here and the widths of that row form have to
  // be changed together.
  write_literal(s.units.output(command_output_unit),
                "('  icode',T11,'ic',T14,'inum1',T20,'inum2',T26,'inum3',T34,'subed',T41,"
                "'recmonps',T50,'reccnstps',T61,'flow(m^3)',T73,'sed(t)',T85,'orgn(kg)',T97,"
                "'orgp(kg)',T109,'nitrate(kg)',T121,'sol.p(kg)',T133,'sol.pst(mg)',T145,"
                "'sor.pst(mg)')");
  // Just a heading; write_channel_degradation_year_lines puts its own heading, with the year,
  // before the rows it writes to this unit.
  write_literal(s.units.output(channel_degradation_unit),
                "(/,' Initial Dimen',' Channel Dimensions ',/,' Reach','    Depth (m)',"
                "'  Width (m)','  Slope (m/m)')");
}

}  // namespace velk
