#include "soil/nitrification.h"

#include "model/model_state.h"

namespace velk {

void nitrify_and_volatilize_ammonium(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
