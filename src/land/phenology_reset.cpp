/*
 * Keeps moving sums of precipitation and PET for an HRU and starts or resets its growth once the
 * window is wet enough or the wait is over. Each day update_phenology_reset rolls the windows
 * first, so that today's water counts, then asks the trigger, then acts and writes a row. What
 * lasts between days sits in the HRU's phenology_reset_record; firing disarms it, and nothing here
 * arms it again.
 */
#include "land/phenology_reset.h"

#include <string_view>

#include "crop/plant_growth.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Added to the window's PET so that a dry window keeps a finite ratio.
constexpr float pet_offset_mm = 0.5f;

constexpr std::string_view reset_text = " PHENO-RESET";
constexpr std::string_view planting_text = " PLANT";

void write_phenology_row(ModelState& s, std::int32_t j, std::string_view action) {
  // A closed unit drops only the row; the action has already taken place.
  if (!s.units.is_open_for_writing(monsoon_output_unit)) return;
  static const Form row("(A5,1X,A4,3I6,1X,E10.5,1X,2A15,6F10.2)");
  const hru_state& h = s.hru_state;
  const phenology_reset_record& reset = h.phenology_reset(j);
  const std::int32_t cover = h.land_cover(j);
  const std::string_view cover_name = cover >= 1 && cover <= s.plant_db_record.CPNM.upper(0)
                                          ? s.plant_db_record.CPNM(cover).view()
                                          : std::string_view("    ");
  const simulation_clock& clock = s.simulation_clock;
  s.units.output(monsoon_output_unit)
      .write(row,
             {h.gis_label_subbasin(j), h.gis_label_hru(j), clock.calendar_year, clock.month,
              clock.day_of_year, h.area_km2(j), cover_name, action, s.hru_day.effective_precip_mm,
              s.hru_day.pet_mm, reset.ratio, reset.precip_sum, reset.pet_sum, h.sol_sw(j)});
}

}  // namespace

void roll_phenology_windows(phenology_reset_record& reset, double precip_mm, double pet_mm) {
  const std::int32_t window = reset.window_days;
  if (window >= 1) {
    // The cursor moves first and wraps from N to 1, so its slot holds the value of N days ago. The
    // sums must subtract that value before it is overwritten: with N = 3, slots 4, 0, 2 and the
    // cursor at 3, today's 5 replaces the 4 and the sum goes from 6 to 7.
    reset.cursor = reset.cursor >= window ? 1 : reset.cursor + 1;
    float& precip_slot = reset.precip_ring(reset.cursor);
    float& pet_slot = reset.pet_ring(reset.cursor);
    reset.precip_sum = static_cast<float>(static_cast<double>(reset.precip_sum) + precip_mm -
                                          static_cast<double>(precip_slot));
    reset.pet_sum = static_cast<float>(static_cast<double>(reset.pet_sum) + pet_mm -
                                       static_cast<double>(pet_slot));
    precip_slot = static_cast<float>(precip_mm);
    pet_slot = static_cast<float>(pet_mm);
  }
  reset.ratio = reset.precip_sum / (reset.pet_sum + pet_offset_mm);
}

bool count_phenology_trigger(phenology_reset_record& reset) {
  if (reset.enabled <= 0 || reset.armed <= 0) return false;
  // Only armed days count towards the wait limit.
  ++reset.days_waited;
  // The wait limit and the moisture test fire the action once between them.
  if (reset.days_waited == reset.max_wait_days || reset.ratio > reset.trigger_ratio) {
    reset.armed = 0;
    return true;
  }
  return false;
}

void update_phenology_reset(ModelState& s, std::int32_t j) {
  phenology_reset_record& reset = s.hru_state.phenology_reset(j);
  roll_phenology_windows(reset, s.hru_day.effective_precip_mm, s.hru_day.pet_mm);
  if (!count_phenology_trigger(reset)) return;
  hru_state& h = s.hru_state;
  // A nonzero mode resets the flags and phuacc in place and does not call start_plant_growth.
  if (reset.mode != 0) {
    h.growing_flag(j) = 1;
    h.dormant_flag(j) = 0;
    h.phuacc(j) = 0;
    write_phenology_row(s, j, reset_text);
  } else {
    start_plant_growth(s, j);
    write_phenology_row(s, j, planting_text);
  }
}

}  // namespace velk
