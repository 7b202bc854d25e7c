// Named access to the value positions of an HRU's scheduled operations: each
// operation code gives the integers and reals of its slot a meaning of its own,
// and later code reads them only through these names.
#pragma once

#include <cstdint>

#include "model/state/hru_operation.h"
#include "model/state/operation_code.h"
#include "model/table/table.h"

namespace velk {

// Water sources of scheduled and automatic irrigation.
enum class IrrigationSource : std::int32_t {
  reach = 1,
  reservoir = 2,
  shallow_aquifer = 3,
  deep_aquifer = 4,
  outside_watershed = 5,
};

// The value hru_state and the operation slots store for a source.
constexpr std::int32_t code_value(IrrigationSource source) {
  return static_cast<std::int32_t>(source);
}

// One slot of one HRU's operation list. The slot lies inside the table: the
// constructor checks it in every build, because slot numbers come from input.
class OperationSlot {
 public:
  OperationSlot(hru_operation& ops, std::int64_t slot, std::int64_t hru);

  std::int64_t slot() const { return slot_; }
  std::int64_t hru() const { return hru_; }
  // The code as stored; a value outside 1 to 19 reads as OperationCode::none.
  OperationCode code() const;
  std::int32_t day_of_year() const { return ops_->day_of_year(slot_, hru_); }
  double heat_unit_fraction() const { return ops_->heat_unit_fraction(hru_, slot_); }

 protected:
  std::int32_t int_1() const { return ops_->int_1(slot_, hru_); }
  std::int32_t int_2() const { return ops_->int_2(slot_, hru_); }
  std::int32_t int_3() const { return ops_->int_3(slot_, hru_); }
  // The last integer of the record, held as a real and truncated toward zero.
  std::int32_t int_4() const { return static_cast<std::int32_t>(ops_->int_4(slot_, hru_)); }
  double real_1() const { return ops_->real_1(slot_, hru_); }
  double real_2() const { return ops_->real_2(slot_, hru_); }
  double real_3() const { return ops_->real_3(slot_, hru_); }
  double real_4() const { return ops_->real_4(slot_, hru_); }
  double real_5() const { return ops_->real_5(slot_, hru_); }
  double real_6() const { return ops_->real_6(slot_, hru_); }
  double& real_1_ref() { return ops_->real_1(slot_, hru_); }

 private:
  hru_operation* ops_;
  std::int64_t slot_;
  std::int64_t hru_;
};

// Heat units to maturity given to a planting: below 700 the crop takes 1700.
double planting_heat_units(double given);

// Source object of an irrigation: the number given, else the HRU's default
// source object, else the HRU's subbasin.
std::int32_t irrigation_source_number(std::int32_t given, std::int32_t default_source,
                                      std::int32_t subbasin);

// Code of the slot at a schedule pointer. A pointer past the last slot of the
// table (the year-end step can move it one beyond) reads as an empty slot.
OperationCode operation_code_at(const hru_operation& ops, std::int64_t slot, std::int64_t hru);

// Codes 1 (plant) and 18 (plant held for the rain trigger) share these positions.
class PlantingValues : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t land_cover() const { return int_1(); }  // plant database number
  double initial_lai() const { return real_2(); }
  double initial_biomass_kg_ha() const { return real_3(); }
  double max_biomass_kg_ha() const { return real_5() * 1000; }  // the record gives t/ha
  double new_cn2() const { return real_6(); }
  // Heat units to maturity; a value below 700 becomes 1700, in the slot as well.
  double take_heat_units_to_maturity();
};

class PlantOperation : public PlantingValues {
 public:
  using PlantingValues::PlantingValues;
  std::int32_t tree_age() const { return int_3(); }  // years; 0 lifts the tree biomass cap
  double harvest_index_override() const { return real_4(); }
};

class RainTriggeredPlantOperation : public PlantingValues {
 public:
  using PlantingValues::PlantingValues;
  std::int32_t max_wait_days() const { return int_2(); }
  std::int32_t reset_mode() const { return int_3(); }
  float trigger_ratio() const { return static_cast<float>(real_4()); }
};

class PhenologyResetOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t max_wait_days() const { return int_2(); }
  std::int32_t reset_mode() const { return int_3(); }
  float trigger_ratio() const { return static_cast<float>(real_4()); }
};

class IrrigateOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  // Source code; below 1 the HRU's default source code (hru_state.irrsc).
  std::int32_t source_code(std::int32_t default_code) const;
  // Source object; below 1 hru_state.irrno, then the HRU's subbasin.
  std::int32_t source_number(std::int32_t default_number, std::int32_t subbasin) const;
  double depth_mm() const { return real_1(); }
  // Efficiency; below 1e-6 (single) it is 1.
  double efficiency() const;
  double runoff_fraction() const { return real_4(); }
};

class FertilizeOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t fertilizer_id() const { return int_1(); }
  double amount_kg_ha() const { return real_1(); }
  // Fraction put into the top 10 mm; 1e-6 or less becomes 0.2 (single).
  double surface_fraction() const;
};

class PesticideOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t pesticide_id() const { return int_1(); }
  double amount_kg_ha() const { return real_1(); }
  double depth_mm() const { return real_2(); }
};

class HarvestAndKillOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  double new_cn2() const { return real_1(); }
};

class TillageOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t tillage_id() const { return int_1(); }
  double new_cn2() const { return real_1(); }
};

class HarvestOnlyOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  // Harvest efficiency; 0 or less becomes 1.
  double harvest_efficiency() const;
  // Fraction of the above-ground biomass harvested when above 0.
  double biomass_harvest_fraction() const { return real_2(); }
  // Fraction of the layer-1 residue removed with the harvest when above 0.
  double residue_removal_fraction() const { return real_3(); }
};

class GrazeOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t days() const { return int_1(); }
  std::int32_t manure_id() const { return int_2(); }
  double eat_kg_ha() const { return real_1(); }
  double trample_kg_ha() const { return real_2(); }
  // Manure per day; 0 or less becomes 0.95 (single) of the biomass eaten.
  double manure_kg_ha() const;
};

class AutoIrrigationOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  // 1 water stress, 2 soil-water deficit, 3 every day; below 1 becomes 1.
  std::int32_t trigger() const;
  std::int32_t source_code(std::int32_t default_code) const;
  // Least days between irrigations; below 1 becomes 1.
  std::int32_t interval_days() const;
  std::int32_t source_number(std::int32_t default_number, std::int32_t subbasin) const;
  double threshold() const { return real_1(); }
  // Efficiency; above 1 or exactly 0 becomes 1 (a negative value stays).
  double efficiency() const;
  // Largest depth of one irrigation; below 1e-6 (single) becomes 25.4 (single).
  double max_depth_mm() const;
  double runoff_fraction() const { return real_4(); }
};

class AutoFertilizationOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t fertilizer_id() const { return int_1(); }
  std::int32_t method() const { return int_2(); }
  double n_stress_trigger() const { return real_1(); }
  // Largest application; below 1e-6 (single) becomes 250.
  double max_application_kg_ha() const;
  // Largest yearly total; below 1e-6 (single) becomes 350.
  double max_annual_kg_ha() const;
  // Multiplier of the harvested N; 0 or less becomes 1.3 (single).
  double n_target_ratio() const;
  // Share of each application put into layer 1; 1e-6 (single) or less becomes 0.8 (single).
  double layer1_fraction() const;
};

class StreetSweepingOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  double sweep_value() const { return real_1(); }
};

class ReleaseOrImpoundOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t impound_flag() const { return int_1(); }  // 1 impound, 0 release
};

class ContinuousFertilizerOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  std::int32_t duration_days() const { return int_1(); }
  double fertilizer_id() const { return int_2(); }  // held as a real by the HRU
  std::int32_t frequency_days() const { return int_3(); }
  double amount_kg_ha() const { return real_1(); }
};

class ContinuousPesticideOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  double pesticide_id() const { return int_1(); }  // held as a real by the HRU
  std::int32_t duration_days() const { return int_2(); }
  std::int32_t frequency_days() const { return int_3(); }
  double amount_kg_ha() const { return real_1(); }
};

class BurnOperation : public OperationSlot {
 public:
  using OperationSlot::OperationSlot;
  // Fraction of biomass, residue and top-layer organic pools left, in single precision.
  float remaining_fraction() const { return static_cast<float>(real_1()); }
};

}  // namespace velk
