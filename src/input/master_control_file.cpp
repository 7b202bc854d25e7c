#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_master_control_file(ModelState& s) {
  // Reads nothing yet; opens "lup.dat" on unit 122, which the land-use
  // schedule reader expects.
  s.units.open_input(122, "lup.dat");
}

}  // namespace velk
