// Fertilizer, manure and pesticide put on an HRU: scheduled applications and
// the shared rules of every application.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the fertilizer of current_operation to the HRU's soil.
void apply_fertilizer(ModelState& s, std::int32_t j);

// Applies the pesticide of current_operation to the HRU's foliage and soil.
void apply_pesticide(ModelState& s, std::int32_t j);

// Share of a surface application that lands on the foliage, from the LAI.
double ground_cover_share(double lai);

// How the carbon-model-2 litter split of an application is formed: in double
// precision (scheduled fertilizer) or from the amount rounded to single
// precision with single-precision products (automatic fertilization).
enum class LitterSplitPrecision { double_precision, single_precision };

// Adds the organic N and P of x_kg_ha of fertilizer row fertilizer_id to soil
// layer l of HRU j, in the pools of the watershed's carbon model.
void add_fertilizer_organic_matter(ModelState& s, std::int32_t j, std::int32_t fertilizer_id,
                                   std::int32_t l, double x_kg_ha, LitterSplitPrecision precision);

// Adds the bacteria of amount_kg_ha of fertilizer row fertilizer_id: each kind
// to its own foliage and soil values, the soil part partitioned between
// solution and sorbed.
void add_fertilizer_bacteria(ModelState& s, std::int32_t j, std::int32_t fertilizer_id,
                             double amount_kg_ha);

// Adds amount_kg_ha of fertilizer row fertilizer_id to the watershed totals.
void add_fertilizer_to_watershed_sums(ModelState& s, std::int32_t j, std::int32_t fertilizer_id,
                                      double amount_kg_ha);

// The soil layer an incorporation depth falls in: the first layer whose
// bottom is at or below the depth, the last layer below the profile.
std::int32_t incorporation_layer(const ModelState& s, std::int32_t j, double depth_mm);

// True when row names a row of the fertilizer (pesticide) database.
bool is_fertilizer_row(const ModelState& s, std::int32_t row);
bool is_pesticide_row(const ModelState& s, std::int32_t row);

}  // namespace velk
