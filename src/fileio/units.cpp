#include "fileio/units.h"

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

void Units::hold_output(int unit, std::string name, std::string header, std::string named_in,
                        long line) {
  held_.push_back({unit, std::move(name), std::move(header), std::move(named_in), line});
}

void Units::create_held_outputs(const std::set<std::string>& reserved) {
  std::vector<HeldOutput> held = std::move(held_);
  held_.clear();
  std::set<std::string> held_names;
  for (const HeldOutput& h : held) {
    const char* clash = nullptr;
    if (opened_for_reading_.contains(h.name) || reserved.contains(h.name)) {
      clash = "a file this run reads or keeps";
    } else if (opened_for_writing_.contains(h.name) || held_names.contains(h.name)) {
      clash = "an output of this run";
    }
    if (clash != nullptr) {
      throw FileLayerError(h.named_in, h.line,
                           "save file '" + h.name + "' is already a file of this run (" + clash +
                               "); an output needs a name of its own");
    }
    held_names.insert(h.name);
  }
  for (HeldOutput& h : held) open_output(h.unit, h.name).write(h.header);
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

void Units::close_all() {
  inputs_.clear();
  auto outputs = std::move(outputs_);
  outputs_.clear();
  for (auto& [unit, file] : outputs) file->close();
}

void Units::flush_all() {
  for (auto& [unit, file] : outputs_) file->flush();
}

}  // namespace velk
