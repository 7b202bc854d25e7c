#include "weather/daily_climate.h"

#include "model/model_state.h"

namespace velk {

void run_daily_climate(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
