// Placeholder until the reading layer lands.
#include "fileio/input_file.h"

#include <stdexcept>

namespace velk {

FixedLine::FixedLine(std::string text, std::string file, long line)
    : text_(std::move(text)), file_(std::move(file)), line_(line) {}
InputFile InputFile::open(const std::string& name) {
  throw FileLayerError(name, 0, "file is missing (reading layer not built)");
}
InputFile::InputFile(std::string name, std::string, bool exists)
    : name_(std::move(name)), exists_(exists) {}
std::string InputFile::read_line() { fail("not built"); }
void InputFile::fail(const std::string& what) const {
  throw FileLayerError(name_, line_number(), what);
}

}  // namespace velk
