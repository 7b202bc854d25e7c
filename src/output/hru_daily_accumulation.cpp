#include "output/hru_daily_accumulation.h"

#include "model/model_state.h"

namespace velk {

void accumulate_hru_daily_output(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
