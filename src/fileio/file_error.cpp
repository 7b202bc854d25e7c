#include "fileio/file_error.h"

#include <utility>

namespace velk {

FileLayerError::FileLayerError(std::string file, long line, std::string what)
    : std::runtime_error(file + " line " + std::to_string(line) + ": " + what),
      file_(std::move(file)),
      line_(line),
      what_(std::move(what)) {}

}  // namespace velk
