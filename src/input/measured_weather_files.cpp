#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void open_measured_weather_files(ModelState&) {
  // Does nothing yet.
}

void open_debug_csv_files(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
