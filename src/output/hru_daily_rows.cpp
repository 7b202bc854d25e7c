#include "output/hru_daily_rows.h"

#include "model/model_state.h"

namespace velk {

void write_daily_hru_output(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
