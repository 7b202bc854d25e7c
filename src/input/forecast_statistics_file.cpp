#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_forecast_weather_statistics(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
