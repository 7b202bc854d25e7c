#include "soil/static_carbon.h"

#include "model/model_state.h"

namespace velk {

void mineralize_nutrients_static_carbon(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
