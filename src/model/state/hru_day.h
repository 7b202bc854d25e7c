// The values of the HRU being simulated today: one record reused for every
// HRU in turn and cleared before each HRU-day.
#pragma once

#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "model/table/extents.h"

namespace velk {

// The fields of the HRU-day, all reals (the current layer's values of the
// soil-water step among them).
#define VELK_HRU_DAY_FIELDS(X)   \
  X(a_mn_kg_ha)                  \
  X(a_sn_kg_ha)                  \
  X(a_sp_kg_ha)                  \
  X(albedo)                      \
  X(ao_lp_kg_ha)                 \
  X(bactlp_percolated)           \
  X(bactlp_runoff)               \
  X(bactlp_sediment)             \
  X(bactp_percolated)            \
  X(bactp_runoff)                \
  X(bactp_sediment)              \
  X(biomass_increase)            \
  X(biomass_yield_kg_ha)         \
  X(canopy_evap_mm)              \
  X(crack_inflow_mm)             \
  X(crack_volume_total_mm)       \
  X(da_rchg_mm)                  \
  X(dnit_kg_ha)                  \
  X(effective_precip_mm)         \
  X(enrichment_ratio)            \
  X(et_mm)                       \
  X(f_mn_kg_ha)                  \
  X(f_mp_kg_ha)                  \
  X(grain_yield_kg_ha)           \
  X(infiltration_mm)             \
  X(irrigation_runoff_carry_mm)  \
  X(irrigation_runoff_joined_mm) \
  X(l_ap_kg_ha)                  \
  X(layer_drainable_water_mm)    \
  X(layer_lateral_flow_mm)       \
  X(layer_percolation_mm)        \
  X(max_halfhour_rain_fraction)  \
  X(max_plant_transpiration_mm)  \
  X(n_app_kg_ha)                 \
  X(nauto_kg_ha)                 \
  X(ncfrt_kg_ha)                 \
  X(nfix_kg_ha)                  \
  X(ngrz_kg_ha)                  \
  X(nrain_kg_ha)                 \
  X(p_app_kg_ha)                 \
  X(pauto_kg_ha)                 \
  X(pcfrt_kg_ha)                 \
  X(peak_runoff_rate)            \
  X(pet_mm)                      \
  X(pgrz_kg_ha)                  \
  X(plant_et_mm)                 \
  X(plant_n_demand_kg_ha)        \
  X(pnd_in_m3)                   \
  X(pnd_out_m3)                  \
  X(pndevp_m3)                   \
  X(pndpcp_m3)                   \
  X(pndsep_m3)                   \
  X(pond_clay_in_t)              \
  X(pond_clay_out_t)             \
  X(pond_large_aggregate_in_t)   \
  X(pond_large_aggregate_out_t)  \
  X(pond_lateral_inflow_mm)      \
  X(pond_sand_in_t)              \
  X(pond_sand_out_t)             \
  X(pond_sediment_removed_t)     \
  X(pond_silt_in_t)              \
  X(pond_silt_out_t)             \
  X(pond_small_aggregate_in_t)   \
  X(pond_small_aggregate_out_t)  \
  X(pot_out_mm)                  \
  X(potevp_mm)                   \
  X(pothole_sediment_out_t)      \
  X(potpcp_mm)                   \
  X(potsep_mm)                   \
  X(psed_i_t)                    \
  X(psed_o_t)                    \
  X(qtile_mm)                    \
  X(residue_yield_kg_ha)         \
  X(revap_mm)                    \
  X(root_depth_mm)               \
  X(sno_ram)                     \
  X(snofall_mm)                  \
  X(snomelt_mm)                  \
  X(soil_et_mm)                  \
  X(sol_ram1)                    \
  X(sublimation_mm)              \
  X(surface_runoff_fraction)     \
  X(surq_cnt_mm)                 \
  X(tloss_mm)                    \
  X(tuber_yield_kg_ha)           \
  X(tvap_kg_ha)                  \
  X(urban_device_evaporation_mm) \
  X(usle_erosion_index)          \
  X(usle_t_ha)                   \
  X(vapour_pressure_deficit_kpa) \
  X(vch1)                        \
  X(water_table_height_mm)       \
  X(wet_in_m3)                   \
  X(wet_out_m3)                  \
  X(wetevp_m3)                   \
  X(wetland_lateral_inflow_mm)   \
  X(wetland_sediment_removed_t)  \
  X(wetpcp_m3)                   \
  X(wetsep_m3)                   \
  X(wsed_i_t)                    \
  X(wsed_o_t)                    \
  X(yield_n_kg_ha)               \
  X(yield_p_kg_ha)               \
  X(yld)

// The values in one contiguous block, so that clearing them is one fill.
struct hru_day_values {
// Turns each listed name into a real that starts at 0; X(albedo) becomes "double albedo = 0;".
// Since nothing but reals comes out of the list, the block has no padding and can be filled as raw
// bytes.
#define VELK_HRU_DAY_VALUE(name) double name = 0;
  VELK_HRU_DAY_FIELDS(VELK_HRU_DAY_VALUE)
#undef VELK_HRU_DAY_VALUE
};

// Keeps the plain values in a base struct and the bookkeeping in the derived one. The base is
// constructed before the members, so each declaration below can bind to a real that already
// exists. The split also lets clear() wipe the numbers without touching the field list, the
// declarations or the references.
struct hru_day : hru_day_values {
  // Has to stay ahead of the declarations: members are initialized in order of declaration, and
  // each of them is handed this list.
  FieldList fields{"hru_day"};

// Second pass over the same list, which keeps values and declarations in step. X(albedo) becomes
// albedo_declared, registered under the text "albedo" and tied to the base member albedo.
#define VELK_HRU_DAY_DECLARATION(name) \
  Scalar<double> name##_declared{fields, #name, name, {.lifecycle = Lifecycle::hru_day}};
  VELK_HRU_DAY_FIELDS(VELK_HRU_DAY_DECLARATION)
#undef VELK_HRU_DAY_DECLARATION

  // Other names of two of the values.
  double& impervious_depth_today = water_table_height_mm;
  // A reference, not a second value: writing either name changes both, and clear() zeroes both.
  // Reference members also leave the struct without an implicit copy assignment.
  double& n_uptake_shortfall = plant_n_demand_kg_ha;

  // Sets every value to 0 at once. With SSE2 (every x86-64) the block takes
  // 16-byte stores written out in full, half the steps of the block fill the
  // compiler makes of the assignment, which stores 8 bytes a step.
  void clear() {
#ifdef __SSE2__
    // With 104 reals of 8 bytes the block is 832 bytes, which gives 52 stores of 16 bytes. The
    // unroll limit of 64 below covers all 52; a list longer than 128 reals would exceed it.
    constexpr std::size_t pairs = sizeof(hru_day_values) / 16;
    // The cast to the base comes first so that the address and the size both describe the values
    // alone.
    auto* const bytes = reinterpret_cast<unsigned char*>(static_cast<hru_day_values*>(this));
    const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 64
    // Unaligned stores are used because a struct of reals is only guaranteed 8-byte alignment.
    // All-zero bits are the real 0.0, so storing zero bytes gives the same values as assigning 0.
    for (std::size_t k = 0; k < pairs; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16 * k), zero);
    }
    // Needed when the number of reals is odd. With 104 nothing is left over; with 105 the block
    // would be 840 bytes, and the last 8 would be cleared here.
    if constexpr (sizeof(hru_day_values) % 16 != 0) {
      std::memset(bytes + 16 * pairs, 0, sizeof(hru_day_values) % 16);
    }
#else
    // Assigns the base part only; assigning a whole hru_day would not compile because of its
    // reference members.
    static_cast<hru_day_values&>(*this) = hru_day_values{};
#endif
  }
};

// Adding or removing a name in the list changes this count, so the 104 has to be updated with it.
// The check also fails if padding or a member of another size enters the block.
static_assert(sizeof(hru_day_values) == sizeof(double) * 104,
              "the HRU-day values form one block of reals");

}  // namespace velk
