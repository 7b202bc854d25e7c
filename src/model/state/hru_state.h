// hru_state: one record per entity, its fields split into sections by what
// they hold; the sections are listed once, here.
#pragma once

#include "model/state/hru_state_identity.h"
#include "model/state/hru_state_impoundments.h"
#include "model/state/hru_state_nutrients.h"
#include "model/state/hru_state_phenology.h"
#include "model/state/hru_state_plants.h"
#include "model/state/hru_state_septic_urban.h"
#include "model/state/hru_state_water.h"

namespace velk {

struct hru_state
    : SplitRecord<hru_state_identity, hru_state_phenology, hru_state_water, hru_state_plants,
                  hru_state_nutrients, hru_state_impoundments, hru_state_septic_urban> {};

}  // namespace velk
