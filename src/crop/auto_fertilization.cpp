#include "crop/auto_fertilization.h"

#include "model/model_state.h"

namespace velk {

void auto_fertilize_nitrogen(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
