// Reads of the input files whose items may stop at the end of the file: once
// the end is met, every later read does nothing and returns false, so that the
// items not reached keep their values and the reader goes on to its defaults.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "fileio/input_file.h"
#include "model/table/table.h"

namespace velk {

class OptionalReads {
 public:
  explicit OptionalReads(InputFile& file) : file_(file) {}

  bool ended() const { return ended_; }
  InputFile& file() { return file_; }

  // Skips one line (a title or heading).
  bool skip_line();
  // One free-format read starting on a new line. A value that cannot be read
  // leaves it and the items after it as they were; the read still counts.
  bool values(std::initializer_list<ListItem> items);
  bool values(std::span<const ListItem> items);
  // A name in columns 1 to 13 of the next line.
  bool name(FixedText<13>& out);
  // The next line for fixed-column fields.
  bool line(FixedLine& out);

 private:
  bool status(ReadStatus status);
  InputFile& file_;
  bool ended_ = false;
};

// The file and line an object number of the routing configuration comes
// from: the configuration on unit 102 while it is being read, else the object
// file itself at line 0.
struct NumberSource {
  std::string file;
  long line = 0;
};
class Units;
NumberSource object_number_source(Units& units, const InputFile& object_file);

}  // namespace velk
