/*
 * Funnels a reader's optional reads through one flag, which the first read to meet the end sets
 * and no code here clears, and finds where an object number came from.
 */
#include "input/optional_reads.h"

#include "fileio/unit_numbers.h"
#include "fileio/units.h"

namespace velk {

// Only the end of the file sets the flag, so true does not prove that every item was filled.
bool OptionalReads::status(ReadStatus status) {
  if (status == ReadStatus::end_of_file) ended_ = true;
  return !ended_;
}

bool OptionalReads::skip_line() {
  if (ended_) return false;
  std::string text;
  if (!file_.read_line(text)) ended_ = true;
  return !ended_;
}

bool OptionalReads::values(std::initializer_list<ListItem> items) {
  if (ended_) return false;
  return status(file_.try_read_list(items));
}

bool OptionalReads::values(std::span<const ListItem> items) {
  if (ended_) return false;
  return status(file_.try_read_list(items));
}

bool OptionalReads::line(FixedLine& out) {
  if (ended_) return false;
  if (!file_.read_fixed(out)) ended_ = true;
  return !ended_;
}

// The flag is tested and set inside line(); on false, out keeps its earlier text.
bool OptionalReads::name(FixedText<13>& out) {
  FixedLine fixed("", file_.name(), 0);
  if (!line(fixed)) return false;
  out = fixed.a<13>();
  return true;
}

NumberSource object_number_source(Units& units, const InputFile& object_file) {
  // The line number is the configuration's current one, so call this before reading further there.
  if (units.is_open_for_reading(routing_config_unit)) {
    const InputFile& config = units.input(routing_config_unit);
    return {config.name(), config.line_number()};
  }
  return {object_file.name(), 0};
}

}  // namespace velk
