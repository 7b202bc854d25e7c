#include "land/irrigation_water_use.h"

#include "model/model_state.h"

namespace velk {

void auto_irrigate_hru(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void withdraw_hru_water_use(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
