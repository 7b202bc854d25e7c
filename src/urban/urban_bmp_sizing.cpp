/*
 * Fills gaps in one subbasin's storm-water structure tables and sizes the outlet stages and basins
 * from their design runoff. The sizing functions work on plain structs or spans and report what
 * they could not do in notes; the adapter at the end copies table rows into those structs, runs
 * the sizing, copies results back, prints warnings and writes the configuration blocks. Control
 * starts at check_and_size_urban_bmps, which takes the staged and trapezoid structures first, then
 * limits the runoff fractions, then sizes the basins. The fractions must be limited before the
 * sizing, since the design runoff of a basin is computed from its fraction.
 */
#include "urban/urban_bmp_sizing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/rules/storm_water_rules.h"
#include "model/state/model_state.h"

namespace velk {

// ---------------------------------------------------------------------------
// Outlet stages of the staged structure

namespace {

// Weir coefficient of the crest-length sizing, per second.
constexpr double weir_coef = single(1.84f);

// H^1.5 as H x sqrt(H).
double power_three_halves(double h) {
  // Needs a head of 0 or more, since a negative one gives NaN; both uses below test for a head
  // above 0 first.
  return h * std::sqrt(h);
}

}  // namespace

// Changes the stages in place, in passes that depend on each other: design flows, the split among
// identical outlets, sizes from the lowest stage up, and last the bottoms and accumulated heights.
// The sizing needs each stage's own height, so the accumulation has to stay last. Running it on
// its own results would add up heights already accumulated and divide the design flows again.
StageSizingReport size_outlet_stages(std::span<OutletStage> stages, const StageSizingInputs& in) {
  StageSizingReport report;
  // Stages beyond the limit are left untouched, and the loops below index the report with the same
  // bound.
  const std::size_t n = std::min<std::size_t>(stages.size(), max_outlet_stages);

  // Missing design flows from the design runoff over the drainage area; the
  // step length in seconds is formed in single precision.
  const double step_seconds = static_cast<double>(static_cast<float>(in.step_minutes) * 60.0f);
  for (std::size_t i = 0; i < n; ++i) {
    OutletStage& o = stages[i];
    // A flow above 0 counts as given. Otherwise 25 mm of design runoff over 2 km2 in a step of 10
    // minutes gives 25 x 500 x 2 / 600 = 41.7 m3/s.
    if (o.design_flow > 0) continue;
    if (step_seconds > 0)
      o.design_flow = o.design_runoff * 500 * in.drainage_area_km2 / step_seconds;
    // Without a step length nothing can be derived, and a negative result cannot be used; a flow
    // of exactly 0 from a known step is not flagged. A flagged stage still goes through the sizing
    // below.
    if (step_seconds <= 0 || o.design_flow < 0) report.design_flow_unknown[i] = true;
  }

  // Stage 1 keeps its design flow; the others are shared by the identical
  // outlets of the stage.
  const double multiplier = std::max(1, in.flow_multiplier);
  // The multiplier is held at 1 or more, so this cannot divide by 0. With a multiplier of 4, a
  // stage flow of 2 m3/s becomes 0.5 m3/s per outlet.
  for (std::size_t i = 1; i < n; ++i) stages[i].design_flow /= multiplier;

  for (std::size_t i = 0; i < n; ++i) {
    OutletStage& o = stages[i];
    // A given size is kept: an orifice keeps its diameter, and a weir gets its length from its
    // shape, so a height of 0.5 m with a ratio of 3 gives 1.5 m. The length is set here, before
    // the higher stages are reached, because they subtract what this weir passes.
    if (o.size_given != 0) {
      if (o.type == outlet_type_weir) o.weir_length_m = o.height_m * o.width_ratio;
      continue;
    }
    const double c = o.discharge_coef;
    // An orifice is sized on its full design flow; the flow over lower weirs is not taken off as
    // it is for weir stages.
    if (o.type == outlet_type_orifice) {
      // A negative base under the fractional exponent below would give NaN, so such a stage keeps
      // its diameter as read and is reported.
      if (o.design_flow < 0) {
        report.skipped[i] = StageSkip::negative_design_flow;
      } else if (c <= 0) {
        report.skipped[i] = StageSkip::no_discharge_coef;
      } else {
        // The diameter grows with the flow to the power 0.4: 1 m3/s with a coefficient of 0.6
        // gives (0.479 / 0.6)^0.4 = 0.914 m, and twice the flow gives about 1.32 times that.
        o.orifice_diameter_m = std::pow(o.design_flow * 0.47908100485801697 / c, single(0.4f));
      }
      continue;
    }
    // The coefficient is a divisor in the weir length, so the stage is left before its flow is
    // reduced.
    if (c <= 0) {
      report.skipped[i] = StageSkip::no_discharge_coef;
      continue;
    }
    double q = o.design_flow;
    // The lowest stage has nothing below it and keeps its whole design flow.
    if (i > 0) {
      // What the weirs of the lower stages pass with the water at the top of
      // this stage, with this stage's coefficient; a crest above that level
      // passes nothing.
      for (std::size_t m = 0; m < i; ++m) {
        // The head on lower crest m with the water at the top of stage i is the sum of the heights
        // from m up to and including i. It relies on height_m still being the height of a single
        // stage.
        double head = 0;
        for (std::size_t j = m; j <= i; ++j) head += stages[j].height_m;
        const double passed =
            head > 0 ? weir_coef * c * stages[m].weir_length_m * power_three_halves(head) : 0;
        // Clamped at 0 after each lower stage. With heights of 0.5 and 0.4 m, a coefficient of 1
        // and a lower weir 2 m long, the head is 0.9 m and the weir passes 1.84 x 2 x 0.9^1.5 =
        // 3.14 m3/s, so a design flow of 5 leaves 1.86 for the upper stage.
        q = std::max(0.0, q - passed);
      }
      // The reduced flow replaces the design flow, and the adapter stores it in the table.
      o.design_flow = q;
    }
    // This can hold for the lowest stage alone, because the clamp above leaves higher stages at 0
    // or more.
    if (q < 0) {
      report.skipped[i] = StageSkip::negative_design_flow;
    } else if (o.height_m <= 0) {
      report.skipped[i] = StageSkip::no_height;
    } else {
      // The weir equation solved for the crest length. The 1.86 m3/s left in the example above,
      // over a height of 0.4 m, needs 1.86 / (1.84 x 0.4^1.5) = 3.99 m. When the lower weirs
      // already carry everything, the length becomes 0.
      o.weir_length_m = q / (weir_coef * c * power_three_halves(o.height_m));
    }
  }

  // Bottoms from the heights as read, then each height from the stage's
  // bottom to the top of the structure.
  if (n >= 2) {
    // Heights of 0.5, 0.4 and 0.3 m above a first bottom of 0 give bottoms of 0, 0.5 and 0.9 m.
    // This loop must precede the next one, which overwrites the single heights it adds up.
    for (std::size_t i = 1; i < n; ++i) {
      stages[i].bottom_m = stages[i - 1].bottom_m + stages[i - 1].height_m;
    }
    // Runs from the second highest stage down, so that the height above is already accumulated:
    // 0.5, 0.4 and 0.3 m become 1.2, 0.7 and 0.3 m. The decrement inside the condition lets the
    // unsigned index reach 0 without wrapping in the loop body.
    for (std::size_t i = n - 1; i-- > 0;) stages[i].height_m += stages[i + 1].height_m;
  }
  return report;
}

// ---------------------------------------------------------------------------
// Runoff fractions of the two basin families

bool limit_runoff_fractions(std::span<double> sedfil, std::span<double> ri) {
  const auto sum = [](std::span<const double> f) {
    double total = 0;
    for (const double v : f) total += v;
    return total;
  };
  const auto divide = [](std::span<double> f, double by) {
    for (double& v : f) v /= by;
  };
  // Two rounds: each family is first brought to a sum of at most 1, then both are scaled together.
  // Sed-fil fractions of 0.8 and 0.8 become 0.5 and 0.5; with one RI fraction of 0.6 the joint sum
  // is 1.6, so the results are 0.3125, 0.3125 and 0.375, which add up to 1.
  bool changed = false;
  double joint = 0;
  for (const std::span<double> family : {sedfil, ri}) {
    const double total = sum(family);
    // Dividing only above 1 keeps smaller sums as read and rules out a zero divisor; an empty
    // family sums to 0.
    if (total > 1) {
      divide(family, total);
      changed = true;
    }
    // The total was taken before the division, so it is capped at 1 to match what the family sums
    // to now.
    joint += std::min(total, 1.0);
  }
  // Both families divert from the same runoff.
  if (joint > 1) {
    divide(sedfil, joint);
    divide(ri, joint);
    changed = true;
  }
  // True tells the caller to store the fractions again and warn.
  return changed;
}

// ---------------------------------------------------------------------------
// Basins

BasinNotes size_ri_basin(RiBasin& b, const BasinSizingInputs& in) {
  BasinNotes notes;
  // Returns before any field changes, so the start date and pumping values also stay as read.
  if (b.runoff_fraction == 0) {
    notes.zero_fraction = true;
    return notes;
  }
  // The design runoff is used below only when there is urban area to derive it from.
  const bool have_design = in.urban_ha > 0;
  const double x = ri_design_runoff(b.runoff_fraction, in.impervious_ha, in.urban_ha);
  // With automatic sizing the depth, drawdown, seepage and evaporation values are overwritten
  // whatever was read, even if the missing urban area leaves volume and surface as they were.
  if (b.user_size == 0) {
    if (have_design) {
      b.volume_m3 = bmp_design_volume_m3(x);
      b.surface_area_m2 = bmp_design_area_m2(x);
    } else {
      notes.no_urban_area = true;
    }
    b.depth_m = ri_default_depth_m;
    b.drawdown_hr = 60;
    b.seepage_mm_hr = 2.5;
    b.evaporation_coef = single(0.6f);
  } else {
    // One size below 1 is enough to replace both: a given volume of 500 m3 with no surface area is
    // dropped for the design volume. Here the area follows from that volume and the default depth,
    // not from the design area formula.
    if (b.surface_area_m2 < 1 || b.volume_m3 < 1) {
      if (have_design) {
        b.volume_m3 = bmp_design_volume_m3(x);
        b.surface_area_m2 = b.volume_m3 / ri_default_depth_m;
      } else {
        notes.no_urban_area = true;
      }
    }
    // Guards the division; without a usable area the depth stays as read until the minimum below
    // is applied.
    if (b.surface_area_m2 > 0) {
      b.depth_m = b.volume_m3 / b.surface_area_m2;
    } else {
      notes.no_surface_area = true;
    }
    if (b.drawdown_hr <= 0) b.drawdown_hr = 72;
    if (b.seepage_mm_hr <= 0) b.seepage_mm_hr = 2.5;
    if (b.evaporation_coef <= 0) b.evaporation_coef = single(0.1f);
    // The depth is raised to 1 m without changing volume or area: 800 m3 over 1000 m2 gives 0.8 m,
    // stored as 1 m.
    if (b.depth_m <= 1) b.depth_m = 1;
  }
  // A drawdown of 12 hours or less still pumps the basin, over one step.
  const double steps = in.step_minutes > 0 ? ri_pump_steps(b.drawdown_hr, in.step_minutes) : 0;
  // The floor of 1 also covers a missing step length and keeps the next division defined. A volume
  // of 600 m3 over 48 pump steps gives 12.5 m3 per step.
  b.pump_steps = std::max(1.0, steps);
  b.pump_volume_per_step_m3 = b.volume_m3 / b.pump_steps;
  const BasinStart start = basin_start(b.start_month, b.start_year, in.calendar_year);
  b.start_month = start.month;
  b.start_year = start.year;
  return notes;
}

// Unlike the RI sizing, a fraction of 0 does not end the work: it blocks just the sizes that need
// the design runoff, while the defaults and minimums further down still apply. Later steps use
// fields set by earlier ones, so their order matters.
BasinNotes size_sedfil_basin(SedfilBasin& b, const BasinSizingInputs& in) {
  BasinNotes notes;
  const double xs = sedfil_design_runoff(b.runoff_fraction, in.impervious_ha, in.urban_ha);
  // Whether the design runoff can size the basin; says why when it cannot.
  const auto design_known = [&] {
    // The fraction is tested first, so a basin with neither fraction nor urban area is reported
    // for its fraction alone.
    if (b.runoff_fraction == 0) {
      notes.zero_fraction = true;
      return false;
    }
    if (in.urban_ha <= 0) {
      notes.no_urban_area = true;
      return false;
    }
    return true;
  };

  if (b.user_size != 0) {
    if (b.type > 3) b.type = 1;
    // The area is tested before design_known() is called, because that call sets a note; a basin
    // with its own pond size must not be reported. The volume is replaced along with the area.
    if (b.pond_surface_area_m2 < 1 && design_known()) {
      b.pond_volume_m3 = bmp_design_volume_m3(xs);
      b.pond_surface_area_m2 = bmp_design_area_m2(xs);
    }
    if (b.pond_drain_diameter_mm < single(0.1f)) b.pond_drain_diameter_mm = single(152.4f);
    // Has to come before the filter sizing, which divides by an expression in this depth.
    if (b.max_ponding_mm < 5) b.max_ponding_mm = 1200;
    if (b.filter_surface_area_m2 < 1) {
      if (b.type == 1) {
        if (design_known()) {
          // With the default ponding of 1200 mm the divisor is 7 + 9.17 = 16.17, so the filter
          // area is about 619 x xs; deeper ponding gives a smaller filter.
          b.filter_surface_area_m2 =
              10010.436682696745 * xs / (7 + 0.007644357011223621 * b.max_ponding_mm);
        }
        b.filter_area_fraction = 1;
      } else {
        if (design_known()) b.filter_surface_area_m2 = 3048.0165161144396 * xs;
        // At 1200 mm of ponding this is 1 / (4 + 5.24) = 0.108. It does not depend on the design
        // runoff, so it is set even when the area cannot be.
        b.filter_area_fraction = 1 / (4 + 0.00436351737592171 * b.max_ponding_mm);
      }
    }
  } else {
    // Types 1 and 3 get pond and filter sizes together; other types get a filter area, and their
    // pond fields stay as read.
    if (b.type == 1 || b.type == 3) {
      if (design_known()) {
        b.pond_volume_m3 = bmp_design_volume_m3(xs);
        b.pond_surface_area_m2 = bmp_design_area_m2(xs);
        b.pond_drain_diameter_mm = 1000 * std::sqrt(0.013806675040042722 * xs);
        b.filter_surface_area_m2 = 613.3846121254212 * xs;
      }
      b.filter_area_fraction = 1;
    } else if (design_known()) {
      b.filter_surface_area_m2 = 3048.0165161144396 * xs;
    }
    // These replace the values read, even when the design runoff was not known. The filter drain
    // is computed again below unless it is marked as given.
    b.pond_weir_length = 10;
    b.filter_drain_diameter_mm = 1524;
    b.filter_depth_mm = 420;
    b.max_ponding_mm = 1200;
  }

  // Drains from the surfaces they drain (a surface below 0 counts as 0), the
  // filter drain compared before the pond drain is raised to its minimum.
  if (b.pond_drain_given == 0) {
    // Overrides the diameter chosen in the branches above unless the drain is marked as given.
    b.pond_drain_diameter_mm = drain_diameter_from_area_mm(std::max(0.0, b.pond_surface_area_m2));
  }
  if (b.filter_drain_given == 0) {
    b.filter_drain_diameter_mm =
        drain_diameter_from_area_mm(std::max(0.0, b.filter_surface_area_m2));
  }
  // The filter drain is never left narrower than the unraised pond drain. With a pond drain of 5
  // mm and a filter drain of 8 mm, the filter keeps 8 and the pond is then raised to 10; in the
  // other order the filter drain would also become 10.
  if (b.filter_drain_diameter_mm < b.pond_drain_diameter_mm) {
    b.filter_drain_diameter_mm = b.pond_drain_diameter_mm;
  }
  if (b.filter_depth_mm < 100) b.filter_depth_mm = 100;
  if (b.drain_orifice_limit >= 2) b.drain_orifice_limit = 1;
  if (b.pond_drain_diameter_mm < 10) b.pond_drain_diameter_mm = 10;
  if (b.filter_ksat_mm_hr < 1) b.filter_ksat_mm_hr = 1;
  // Here and for the grain size and porosity, a value under the threshold takes a typical default
  // well above it, while conductivity, density and removal coefficient are just raised to their
  // minimum.
  if (b.particle_size_mm < single(0.0001f)) b.particle_size_mm = single(0.02f);
  if (b.filter_grain_size_mm < single(0.01f)) b.filter_grain_size_mm = single(0.762f);
  if (b.filter_porosity < single(0.1f)) b.filter_porosity = single(0.45f);
  if (b.particle_density < 0.5) b.particle_density = 0.5;
  if (b.removal_coef < single(0.1f)) b.removal_coef = single(0.1f);
  const BasinStart start = basin_start(b.start_month, b.start_year, in.calendar_year);
  b.start_month = start.month;
  b.start_year = start.year;
  // A 0 can remain here when the filter area was given, or with automatic sizing of types other
  // than 1 and 3.
  if (b.filter_area_fraction == 0) b.filter_area_fraction = single(0.85f);
  // Type 1 ends with 1 even if another fraction was read.
  if (b.type == 1) b.filter_area_fraction = 1;
  return notes;
}

// ---------------------------------------------------------------------------
// Configuration blocks

namespace {

// The forms of the block lines, parsed once.
struct BlockForms {
  Form number{"(A11,I5)"};
  Form wide_blank{"(A46)"};
  Form basin_number{"(A10,I5)"};
  Form value_m3_m2{"(A17,F10.1,A4)"};
  Form value_hr_mm{"(A17,F10.1,A3)"};
  Form blank{"(A17)"};
  Form sentence{"(A)"};
  // The widths of this and the next two forms are each 11 more than the length of their sentence
  // (26, 29 and 32 characters), so a reworded sentence needs a new width to keep the same padding.
  Form full_type{"(A37)"};
  Form partial_type{"(A40)"};
  Form pond_only_type{"(A43)"};
  Form pond_title{"(A18)"};
  Form filter_title{"(A11)"};
};

// Built at the first call and shared afterwards; the language makes the initialization of a local
// static thread-safe.
const BlockForms& forms() {
  static const BlockForms f;
  return f;
}

// Like the other line helpers, appends to the caller's text, so the order of the calls is the
// layout of the block.
void block_head(std::string& out, std::int32_t subbasin, std::string_view label, std::int32_t k) {
  forms().number.write(out, {"Subbasin #:", subbasin});
  forms().wide_blank.write(out, {""});
  forms().basin_number.write(out, {label, k});
}

void volume_line(std::string& out, double m3) {
  forms().value_m3_m2.write(out, {"Total volume =", m3, "m^3"});
}
void area_line(std::string& out, double m2) {
  forms().value_m3_m2.write(out, {"Surface area =", m2, "m^2"});
}
void short_unit_line(std::string& out, std::string_view label, double value,
                     std::string_view unit) {
  forms().value_hr_mm.write(out, {label, value, unit});
}
void blank_line(std::string& out) {
  forms().blank.write(out, {""});
}

}  // namespace

// Takes the basin after sizing, so the block shows the values the run will use and not those read.
std::string ri_configuration_block(std::int32_t subbasin, std::int32_t k, const RiBasin& b) {
  std::string out;
  block_head(out, subbasin, "RI #:", k);
  volume_line(out, b.volume_m3);
  area_line(out, b.surface_area_m2);
  short_unit_line(out, "Drawdown time =", b.drawdown_hr, "hr");
  blank_line(out);
  return out;
}

// Type 1 prints both the pond and the filter section, type 2 the filter and type 3 the pond. Both
// drain lines carry the same label and are told apart by the section title above them.
std::string sedfil_configuration_block(std::int32_t subbasin, std::int32_t k,
                                       const SedfilBasin& b) {
  std::string out;
  block_head(out, subbasin, "SED-FIL #:", k);
  // The same test that selects automatic sizing in size_sedfil_basin.
  if (b.user_size == 0) {
    forms().sentence.write(out, {"This SED-FIL size is automatically estimated based on WQV."});
  }
  if (b.type == 1) {
    forms().full_type.write(out, {"Full type sed-fil selected"});
  } else if (b.type == 2) {
    forms().partial_type.write(out, {"Partial type sed-fil selected"});
  } else {
    forms().pond_only_type.write(out, {"Sedimentation pond only selected"});
  }
  if (b.type == 1 || b.type == 3) {
    forms().pond_title.write(out, {"Sedimentation pond"});
    volume_line(out, b.pond_volume_m3);
    area_line(out, b.pond_surface_area_m2);
    short_unit_line(out, "Drain Pipe Dia =", b.pond_drain_diameter_mm, "mm");
    blank_line(out);
  }
  if (b.type == 1 || b.type == 2) {
    forms().filter_title.write(out, {"Sand Filter"});
    area_line(out, b.filter_surface_area_m2);
    short_unit_line(out, "Max ponding =", b.max_ponding_mm, "mm");
    short_unit_line(out, "Filter depth =", b.filter_depth_mm, "mm");
    short_unit_line(out, "Drain Pipe Dia =", b.filter_drain_diameter_mm, "mm");
    blank_line(out);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Adapter on the model state

namespace {

void write_lines(std::ostream& console, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) console << line;
}

void warn_basin(std::ostream& console, std::string_view kind, std::int32_t k, std::int32_t sub,
                const BasinNotes& notes) {
  const auto say = [&](std::string_view what) {
    console << free_line(
        {std::string("Urban BMP Warning!! ") + std::string(kind), k, "of subbasin", sub, what});
  };
  if (notes.zero_fraction) {
    // The wording depends on the exact text of `kind`, so it must match the literal passed by
    // size_ri_basins. An RI basin with fraction 0 is skipped entirely, whereas a sed-fil basin
    // still gets its defaults.
    say(kind == "RI basin" ? "is not sized: its runoff fraction is 0"
                           : "is not sized from its design runoff: its runoff fraction is 0");
  }
  if (notes.no_urban_area) {
    say("is not sized from its design runoff: no urban area drains to the basins");
  }
  if (notes.no_surface_area) say("gets no depth from its volume: its surface area is 0 or less");
}

// The caller filters out StageSkip::none, so the empty text is never printed. Without a default
// case, a compiler can point out a new enumerator that has no text.
std::string_view stage_skip_reason(StageSkip skip) {
  switch (skip) {
    case StageSkip::negative_design_flow:
      return "is not sized: its design flow is below 0";
    case StageSkip::no_discharge_coef:
      return "is not sized: its discharge coefficient is 0 or less";
    case StageSkip::no_height:
      return "is not sized: its height is 0 or less";
    case StageSkip::none:
      break;
  }
  return "";
}

// The staged structure's defaults and outlet sizes. Its stage tables under
// the names of the sizing: the weir length factor is the width ratio, the
// design head the stage height, and the outlet height above the bottom the
// stage bottom; the length-to-width ratio is the shape factor of the
// stage-volume relation.
void check_staged_structure(ModelState& s, std::int32_t sub, std::ostream& console) {
  reach_storage_structure& r = s.reach_storage_structure;
  if (r.start_month(sub) <= 0) r.start_month(sub) = 1;
  // A year of 1000 or less counts as not given.
  if (r.start_year(sub) <= 1000) r.start_year(sub) = s.simulation_clock.calendar_year;
  if (r.evaporation_coef(sub) <= 0) r.evaporation_coef(sub) = single(0.1f);
  if (r.length_width_ratio(sub) > 1) r.length_width_ratio(sub) = 1;
  if (r.flow_multiplier(sub) <= 0) r.flow_multiplier(sub) = 1;
  if (r.stage_count(sub) <= 0) r.stage_count(sub) = 1;

  // Limits the work to the array size; the stage count in the table keeps its value.
  const int n = std::min(r.stage_count(sub), max_outlet_stages);
  std::array<OutletStage, max_outlet_stages> stages{};
  for (int i = 1; i <= n; ++i) {
    // The tables count subbasins and stages from 1, the array from 0.
    stages[i - 1] = {.type = r.stage_type(sub, i),
                     .size_given = r.stage_size_given(sub, i),
                     .width_ratio = r.stage_weir_length_factor(sub, i),
                     .height_m = r.stage_design_head_m(sub, i),
                     .bottom_m = r.stage_height_m(sub, i),
                     .orifice_diameter_m = r.stage_orifice_diameter_m(sub, i),
                     .design_flow = r.stage_design_flow_cms(sub, i),
                     .discharge_coef = r.stage_discharge_coef(sub, i),
                     .design_runoff = r.stage_design_rain_mm(sub, i),
                     .weir_length_m = r.stage_weir_length_m(sub, i)};
  }
  // The structure receives the runoff of its subbasin.
  const StageSizingReport report =
      size_outlet_stages(std::span(stages.data(), static_cast<std::size_t>(n)),
                         {.flow_multiplier = r.flow_multiplier(sub),
                          .drainage_area_km2 = s.subbasin_state.area_km2(sub),
                          .step_minutes = s.run_control.time_step_minutes});
  // Stores skipped stages too, since the bottoms and accumulated heights change for them as well.
  // The fields left out are inputs that the sizing does not alter.
  for (int i = 1; i <= n; ++i) {
    const OutletStage& o = stages[i - 1];
    r.stage_design_head_m(sub, i) = o.height_m;
    r.stage_height_m(sub, i) = o.bottom_m;
    r.stage_orifice_diameter_m(sub, i) = o.orifice_diameter_m;
    r.stage_design_flow_cms(sub, i) = o.design_flow;
    r.stage_weir_length_m(sub, i) = o.weir_length_m;
  }

  // The message does not stop the run; the stage has already been through the sizing with the flow
  // it had.
  for (int i = 1; i <= n; ++i) {
    if (!report.design_flow_unknown[i - 1]) continue;
    write_lines(console, {free_line({"Error.. Could not estimate emergency spillway volume"}),
                          free_line({"Please enter necessary data in *.pnd input file"}),
                          free_line({"for subbasin : ", sub})});
  }
  for (int i = 1; i <= n; ++i) {
    const StageSkip skip = report.skipped[i - 1];
    if (skip == StageSkip::none) continue;
    console << free_line(
        {"Urban BMP Warning!! outlet stage", i, "of subbasin", sub, stage_skip_reason(skip)});
  }
}

// Both counts must lie between 0 and max_basins_per_family, as they index the fixed arrays here;
// the caller clamps them.
void limit_basin_fractions(ModelState& s, std::int32_t sub, int sedfil_n, int ri_n,
                           std::ostream& console) {
  subbasin_bmp& b = s.subbasin_bmp;
  std::array<double, max_basins_per_family> sedfil{};
  std::array<double, max_basins_per_family> ri{};
  for (int k = 1; k <= sedfil_n; ++k) sedfil[k - 1] = b.sedfil_runoff_fraction(sub, k);
  for (int k = 1; k <= ri_n; ++k) ri[k - 1] = b.ri_runoff_fraction(sub, k);
  // When nothing was scaled the table is left alone and no warning is printed.
  if (!limit_runoff_fractions(std::span(sedfil.data(), static_cast<std::size_t>(sedfil_n)),
                              std::span(ri.data(), static_cast<std::size_t>(ri_n)))) {
    return;
  }
  for (int k = 1; k <= sedfil_n; ++k) b.sedfil_runoff_fraction(sub, k) = sedfil[k - 1];
  for (int k = 1; k <= ri_n; ++k) b.ri_runoff_fraction(sub, k) = ri[k - 1];
  write_lines(console, {free_line({" "}), free_line({"Urban BMP Warning!!"}),
                        free_line({"In subbasin ", sub}),
                        free_line({"The fraction runoff draining to urban BMPs"}),
                        free_line({" are larger than one, so the fraction values"}),
                        free_line({" were automatically reassigned"}), free_line({" "})});
}

void size_ri_basins(ModelState& s, std::int32_t sub, int ri_n, const BasinSizingInputs& in,
                    std::ostream& console) {
  subbasin_bmp& t = s.subbasin_bmp;
  OutputFile& out = s.units.output(retention_irrigation_output_unit);
  for (int k = 1; k <= ri_n; ++k) {
    RiBasin b{.runoff_fraction = t.ri_runoff_fraction(sub, k),
              .user_size = t.ri_user_size(sub, k),
              .start_month = t.ri_start_month(sub, k),
              .start_year = t.ri_start_year(sub, k),
              .surface_area_m2 = t.ri_surface_area_m2(sub, k),
              .volume_m3 = t.ri_volume_m3(sub, k),
              .drawdown_hr = t.ri_drawdown_hr(sub, k),
              .seepage_mm_hr = t.ri_seepage_mm_hr(sub, k),
              .evaporation_coef = t.ri_evaporation_coef(sub, k),
              .depth_m = t.ri_depth_m(sub, k),
              .pump_steps = t.ri_pump_steps(sub, k),
              .pump_volume_per_step_m3 = t.ri_pump_volume_per_step_m3(sub, k)};
    const BasinNotes notes = size_ri_basin(b, in);
    warn_basin(console, "RI basin", k, sub, notes);
    // The table row stays as read and the basin gets no configuration block, just the warning.
    if (notes.zero_fraction) continue;
    t.ri_start_month(sub, k) = b.start_month;
    t.ri_start_year(sub, k) = b.start_year;
    t.ri_surface_area_m2(sub, k) = b.surface_area_m2;
    t.ri_volume_m3(sub, k) = b.volume_m3;
    t.ri_drawdown_hr(sub, k) = b.drawdown_hr;
    t.ri_seepage_mm_hr(sub, k) = b.seepage_mm_hr;
    t.ri_evaporation_coef(sub, k) = b.evaporation_coef;
    t.ri_depth_m(sub, k) = b.depth_m;
    t.ri_pump_steps(sub, k) = b.pump_steps;
    t.ri_pump_volume_per_step_m3(sub, k) = b.pump_volume_per_step_m3;
    // Written last, from the sized values just stored.
    out.write(ri_configuration_block(sub, k, b));
  }
}

// The Sed-Fil tables under the names of the sizing: the underdrain switch is
// the drain orifice limit, the media grain size the filter grain size and the
// attachment coefficient the removal coefficient.
void size_sedfil_basins(ModelState& s, std::int32_t sub, int sedfil_n, const BasinSizingInputs& in,
                        std::ostream& console) {
  subbasin_bmp& t = s.subbasin_bmp;
  OutputFile& out = s.units.output(sedimentation_filter_output_unit);
  for (int k = 1; k <= sedfil_n; ++k) {
    SedfilBasin b{.runoff_fraction = t.sedfil_runoff_fraction(sub, k),
                  .type = t.sedfil_type(sub, k),
                  .user_size = t.sedfil_user_size(sub, k),
                  .drain_orifice_limit = t.sedfil_filter_drain_on(sub, k),
                  .pond_drain_given = t.sedfil_pond_drain_given(sub, k),
                  .filter_drain_given = t.sedfil_filter_drain_given(sub, k),
                  .start_month = t.sedfil_start_month(sub, k),
                  .start_year = t.sedfil_start_year(sub, k),
                  .pond_surface_area_m2 = t.sedfil_pond_surface_area_m2(sub, k),
                  .pond_volume_m3 = t.sedfil_pond_volume_m3(sub, k),
                  .pond_drain_diameter_mm = t.sedfil_pond_drain_diameter_mm(sub, k),
                  .pond_weir_length = t.sedfil_pond_weir_length(sub, k),
                  .filter_surface_area_m2 = t.sedfil_filter_surface_area_m2(sub, k),
                  .filter_area_fraction = t.sedfil_filter_area_fraction(sub, k),
                  .filter_drain_diameter_mm = t.sedfil_filter_drain_diameter_mm(sub, k),
                  .filter_depth_mm = t.sedfil_filter_depth_mm(sub, k),
                  .max_ponding_mm = t.sedfil_max_ponding_mm(sub, k),
                  .filter_ksat_mm_hr = t.sedfil_filter_ksat_mm_hr(sub, k),
                  .particle_size_mm = t.sedfil_particle_size_mm(sub, k),
                  .filter_grain_size_mm = t.sedfil_media_grain_size_mm(sub, k),
                  .filter_porosity = t.sedfil_filter_porosity(sub, k),
                  .particle_density = t.sedfil_particle_density(sub, k),
                  .removal_coef = t.sedfil_attachment_coef(sub, k)};
    // No basin is skipped here, even with a fraction of 0, because the sizing has still applied
    // its minimums and start date.
    const BasinNotes notes = size_sedfil_basin(b, in);
    warn_basin(console, "SED-FIL basin", k, sub, notes);
    // The fraction, the user-size switch and the two drain-given switches are not stored, as the
    // sizing reads them without changing them.
    t.sedfil_type(sub, k) = b.type;
    t.sedfil_filter_drain_on(sub, k) = b.drain_orifice_limit;
    t.sedfil_start_month(sub, k) = b.start_month;
    t.sedfil_start_year(sub, k) = b.start_year;
    t.sedfil_pond_surface_area_m2(sub, k) = b.pond_surface_area_m2;
    t.sedfil_pond_volume_m3(sub, k) = b.pond_volume_m3;
    t.sedfil_pond_drain_diameter_mm(sub, k) = b.pond_drain_diameter_mm;
    t.sedfil_pond_weir_length(sub, k) = b.pond_weir_length;
    t.sedfil_filter_surface_area_m2(sub, k) = b.filter_surface_area_m2;
    t.sedfil_filter_area_fraction(sub, k) = b.filter_area_fraction;
    t.sedfil_filter_drain_diameter_mm(sub, k) = b.filter_drain_diameter_mm;
    t.sedfil_filter_depth_mm(sub, k) = b.filter_depth_mm;
    t.sedfil_max_ponding_mm(sub, k) = b.max_ponding_mm;
    t.sedfil_filter_ksat_mm_hr(sub, k) = b.filter_ksat_mm_hr;
    t.sedfil_particle_size_mm(sub, k) = b.particle_size_mm;
    t.sedfil_media_grain_size_mm(sub, k) = b.filter_grain_size_mm;
    t.sedfil_filter_porosity(sub, k) = b.filter_porosity;
    t.sedfil_particle_density(sub, k) = b.particle_density;
    t.sedfil_attachment_coef(sub, k) = b.removal_coef;
    out.write(sedfil_configuration_block(sub, k, b));
  }
}

}  // namespace

void check_and_size_urban_bmps(ModelState& s) {
  check_and_size_urban_bmps(s, std::cout);
}

// The clock's day field carries the subbasin number during this call, so the caller must set it
// before calling.
void check_and_size_urban_bmps(ModelState& s, std::ostream& console) {
  const std::int32_t sub = s.simulation_clock.day;
  const std::int32_t year = s.simulation_clock.calendar_year;
  if (s.reach_storage_structure.enabled(sub) == 1) check_staged_structure(s, sub, console);
  if (s.reach_trapezoid_structure.enabled(sub) == 1) {
    apply_trapezoid_structure_limits(s.reach_trapezoid_structure, sub, year);
  }

  const subbasin_state& state = s.subbasin_state;
  // The table counts may be negative or above the limit; the clamped ones are used for all
  // indexing from here on.
  const int sedfil_n = std::clamp(state.sedfil_count(sub), 0, max_basins_per_family);
  const int ri_n = std::clamp(state.ri_count(sub), 0, max_basins_per_family);
  // Must run before the sizing, which reads the fractions back from the table.
  limit_basin_fractions(s, sub, sedfil_n, ri_n, console);

  const BasinSizingInputs in{.urban_ha = state.bmp_urban_area_ha(sub),
                             .impervious_ha = state.bmp_impervious_area_ha(sub),
                             .step_minutes = s.run_control.time_step_minutes,
                             .calendar_year = year};
  // The count is tested first so that the family's output unit is requested only when there is a
  // basin to write.
  if (ri_n > 0) size_ri_basins(s, sub, ri_n, in, console);
  if (sedfil_n > 0) size_sedfil_basins(s, sub, sedfil_n, in, console);
}

}  // namespace velk
