// Stand-ins for OutputFile::flush and OutputFile::rewind until output_file.cpp
// defines them, so that the unit table links. They are weak: the definitions
// in output_file.cpp replace them. Delete this file once those exist.
#include "fileio/output_file.h"

namespace velk {

__attribute__((weak)) void OutputFile::flush() {}
__attribute__((weak)) void OutputFile::rewind() {}

}  // namespace velk
