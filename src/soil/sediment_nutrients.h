// Nutrients and pesticides carried with the sediment.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sets the enrichment ratio of the HRU's sediment of the day.
void compute_sediment_enrichment_ratio(ModelState& s, std::int32_t j);

// Removes the sorbed pesticide leaving the HRU's top layer with the sediment.
void erode_sorbed_pesticide(ModelState& s, std::int32_t j);

// Removes organic N with the HRU's sediment under the static carbon model.
void erode_organic_nitrogen_static_carbon(ModelState& s, std::int32_t j);

// Removes organic N with the HRU's sediment under carbon model 1.
void erode_organic_nitrogen_carbon_model1(ModelState& s, std::int32_t j);

// Removes organic N and C with the HRU's sediment under carbon model 2.
void erode_organic_matter_carbon_model2(ModelState& s, std::int32_t j);

// Removes organic and mineral P with the HRU's sediment.
void erode_sediment_phosphorus(ModelState& s, std::int32_t j);

// Adds the sediment and organic nutrients of the HRU's lateral and groundwater flow.
void add_subsurface_flow_sediment_loads(ModelState& s, std::int32_t j);

}  // namespace velk
