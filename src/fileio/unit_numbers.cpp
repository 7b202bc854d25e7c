/*
 * Turns a unit number into message text by reversing the base + n numbering for numbered files and
 * searching the held-unit table for fixed ones; a number that matches neither yields just "unit
 * N".
 */
#include "fileio/unit_numbers.h"

namespace velk {

namespace {

// The enum's fixed underlying type makes the cast valid for any kind, so an unlisted one simply
// falls through to null.
const char* numbered_file_kind(std::int32_t kind) {
  switch (static_cast<NumberedFile>(kind)) {
    case NumberedFile::precipitation:
      return "precipitation file";
    case NumberedFile::temperature:
      return "temperature file";
    case NumberedFile::subdaily_record:
      return "sub-daily record file";
    case NumberedFile::daily_record:
      return "daily record file";
    case NumberedFile::dated_record:
      return "dated record file";
    case NumberedFile::save:
      return "save file";
    case NumberedFile::concentration_save:
      return "concentration save file";
    case NumberedFile::reservoir_daily_outflow:
      return "daily outflow file of reservoir";
  }
  return nullptr;
}

}  // namespace

std::string describe_unit(int unit) {
  std::string text = "unit " + std::to_string(unit);
  // Shifting by the lowest file number keeps negative n with its own kind: 19,999,998 becomes
  // 20,099,997, so kind 2 and n = -2, where plain division would give kind 1. The 64-bit type
  // keeps units near the int limit from overflowing.
  const std::int64_t shifted = static_cast<std::int64_t>(unit) - min_file_number;
  if (shifted >= numbered_unit_spacing) {
    const auto kind = static_cast<std::int32_t>(shifted / numbered_unit_spacing);
    if (const char* what = numbered_file_kind(kind)) {
      const std::int64_t n =
          static_cast<std::int64_t>(unit) - static_cast<std::int64_t>(kind) * numbered_unit_spacing;
      return text + " (" + what + " " + std::to_string(n) + ")";
    }
    return text;
  }
  // Input chain units are not in this table, since several readers share them, so they get the
  // bare number.
  for (const HeldUnit& held : held_fixed_units) {
    if (held.unit == unit) return text + " (" + std::string(held.file) + ")";
  }
  return text;
}

}  // namespace velk
