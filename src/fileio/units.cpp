#include "fileio/units.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "fileio/file_error.h"

namespace velk {

InputFile& Units::open_input(int unit, const std::string& name) {
  close(unit);
  auto file = std::make_unique<InputFile>(InputFile::open(name));
  InputFile& opened = *file;
  inputs_[unit] = std::move(file);
  opened_for_reading_.insert(name);
  return opened;
}

OutputFile& Units::open_output(int unit, const std::string& name) {
  close(unit);
  auto file = std::make_unique<OutputFile>(OutputFile::create(name));
  OutputFile& opened = *file;
  outputs_[unit] = std::move(file);
  opened_for_writing_.insert(name);
  return opened;
}

InputFile& Units::input(int unit) {
  auto it = inputs_.find(unit);
  if (it == inputs_.end()) {
    throw std::logic_error("unit " + std::to_string(unit) + " is not open for reading");
  }
  return *it->second;
}

OutputFile& Units::output(int unit) {
  auto it = outputs_.find(unit);
  if (it == outputs_.end()) {
    throw std::logic_error("unit " + std::to_string(unit) + " is not open for writing");
  }
  return *it->second;
}

bool Units::is_open(int unit) const {
  return inputs_.contains(unit) || outputs_.contains(unit);
}

void Units::rewind(int unit) {
  if (auto it = inputs_.find(unit); it != inputs_.end()) it->second->rewind();
  if (auto it = outputs_.find(unit); it != outputs_.end()) it->second->rewind();
}

void Units::close(int unit) {
  inputs_.erase(unit);
  if (auto it = outputs_.find(unit); it != outputs_.end()) {
    // Erase first so that the unit is free even when closing fails.
    std::unique_ptr<OutputFile> file = std::move(it->second);
    outputs_.erase(it);
    file->close();
  }
}

namespace {

// Applies action to every output file, then rethrows the first write error:
// one failing file does not leave the others unwritten.
template <class Action>
void on_every_output(std::map<int, std::unique_ptr<OutputFile>>& outputs, Action&& action) {
  std::exception_ptr first_error;
  for (auto& [unit, file] : outputs) {
    try {
      action(*file);
    } catch (const FileLayerError&) {
      if (!first_error) first_error = std::current_exception();
    }
  }
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace

void Units::close_all() {
  inputs_.clear();
  auto outputs = std::move(outputs_);
  outputs_.clear();
  on_every_output(outputs, [](OutputFile& file) { file.close(); });
}

void Units::flush_all() {
  on_every_output(outputs_, [](OutputFile& file) { file.flush(); });
}

}  // namespace velk
