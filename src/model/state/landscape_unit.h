// The landscape units of every subbasin (subbasin first, unit second).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct landscape_unit {
  FieldList fields{"landscape_unit"};

  // Unit, HRU number: the share of the HRU that belongs to a unit of its
  // subbasin. Each HRU lies in one subbasin, so every subbasin keeps its own
  // shares.
  Real<2> hru_fraction{fields, "hru_fraction", {ext::landscape_unit_dim, ext::hru_dim}};
  Real<2> area_km2{fields, "area_km2", {ext::subbasin_dim, ext::landscape_unit_dim}};
  Real<2> erodibility{fields, "erodibility", {ext::subbasin_dim, ext::landscape_unit_dim}};
  Real<2> cover_factor{fields, "cover_factor", {ext::subbasin_dim, ext::landscape_unit_dim}};
  // Runoff term of the capacity formula.
  Real<2> runoff_factor{fields, "runoff_factor", {ext::subbasin_dim, ext::landscape_unit_dim}};
  Real<2> mean_slope{fields, "mean_slope", {ext::subbasin_dim, ext::landscape_unit_dim}};
  Real<2> mean_slope_length_m{
      fields, "mean_slope_length_m", {ext::subbasin_dim, ext::landscape_unit_dim}};
  // Upslope unit area / receiving slope length.
  Real<2> area_per_slope_length{
      fields, "area_per_slope_length", {ext::subbasin_dim, ext::landscape_unit_dim}};
  // Of the capacity formula.
  Real<2> capacity_coefficient{
      fields, "capacity_coefficient", {ext::subbasin_dim, ext::landscape_unit_dim}};
};

}  // namespace velk
