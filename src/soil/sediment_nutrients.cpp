#include "soil/sediment_nutrients.h"

#include "model/model_state.h"

namespace velk {

void compute_sediment_enrichment_ratio(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void erode_organic_nitrogen_static_carbon(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void erode_organic_nitrogen_carbon_model1(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void erode_organic_matter_carbon_model2(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void erode_sediment_phosphorus(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void add_subsurface_flow_sediment_loads(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
