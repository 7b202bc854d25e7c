#include "crop/dormancy.h"

#include "model/model_state.h"

namespace velk {

void update_dormancy(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
