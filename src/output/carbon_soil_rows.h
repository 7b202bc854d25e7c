// The daily rows of the soil carbon files of the multi-pool carbon model.
#pragma once

namespace velk {

struct ModelState;

// Writes the day's soil carbon rows.
void write_carbon_soil_rows(ModelState& s);

}  // namespace velk
