#include "crop/burning_grazing.h"

#include "model/model_state.h"

namespace velk {

void graze_daily(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
