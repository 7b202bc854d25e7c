// The day's USLE soil loss worked by hand: 1.292 x erosion index x K x C x P x
// LS x coarse-fragment factor, with the HRU's MUSLE factor holding 11.8 x K x
// P x LS x coarse-fragment factor.
#include <gtest/gtest.h>

#include <string>

#include "../support/small_state.h"
#include "model/state/model_state.h"
#include "soil/soil_erosion.h"

namespace velk {
namespace {

TEST(HandWorkedUsleLoss, SoilLossOfTheDay) {
  struct Case {
    const char* name;
    double erosion_index, kpls, cover, snow_mm;
    double loss_t_ha;
  };
  const Case cases[] = {
      {"index 10, KPLS 0.5, C 0.2", 10, 0.5, 0.2, 0, 1.292},  // 1.292 x 10 x 0.1
      {"index 25, KPLS 0.2, C 0.5", 25, 0.2, 0.5, 0, 3.23},   // 1.292 x 25 x 0.1
      {"deep snow stops the yield, not the loss", 10, 0.5, 0.2, 150, 1.292},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = testing::small_state({.hrus = 1, .subbasins = 1});
    hru_state& h = s->hru_state;
    h.musle_factor(1) = 11.8 * c.kpls;
    h.usle_c_factor(1) = c.cover;
    h.SURQ_GEN(1) = 10;
    h.area_km2(1) = 1;
    h.SNO(1) = c.snow_mm;
    s->hru_day.peak_runoff_rate = 1;
    s->hru_day.usle_erosion_index = c.erosion_index;
    compute_musle_sediment_yield(*s, 1);
    EXPECT_NEAR(s->hru_day.usle_t_ha, c.loss_t_ha, 1e-6 * c.loss_t_ha);
    if (c.snow_mm > 100) {
      EXPECT_EQ(h.sediment_yield_t(1), 0);
    }
  }
}

}  // namespace
}  // namespace velk
