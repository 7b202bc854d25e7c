/*
 * Connects unit numbers to input and output files and remembers the names the run has read,
 * written and warned about, so that no file is both an input and an output. A unit sits in at most
 * one of inputs_ and outputs_, because both open calls close it first. After defer_outputs,
 * outputs and warnings are held in memory; create_deferred_outputs checks all the names and only
 * then creates the files. Worker units instead hold captures that mirror an owner's outputs, set
 * up by capture_outputs_of and emptied by restart_captures.
 */
#include "fileio/units.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"

namespace velk {

namespace {

// The bare name of the function that asked for a unit ("read_soil_file"), as
// the compiler gives it.
std::string asker_name(const char* asker) {
  std::string text = asker != nullptr ? asker : "";
  // These pieces go before the cut at the first '(' because "(anonymous namespace)::" itself
  // begins with one. "void velk::(anonymous namespace)::read_soil_file(int)" becomes "void
  // read_soil_file(int)", then "void read_soil_file", then "read_soil_file".
  for (std::string_view noise : {"(anonymous namespace)::", "{anonymous}::", "velk::"}) {
    for (std::size_t at = text.find(noise); at != std::string::npos; at = text.find(noise)) {
      text.erase(at, noise.size());
    }
  }
  const std::size_t open = text.find('(');
  if (open != std::string::npos) text.resize(open);
  const std::size_t space = text.rfind(' ');
  if (space != std::string::npos) text.erase(0, space + 1);
  return text.empty() ? std::string("a reader") : text;
}

}  // namespace

// The open maps are searched before closed_, since an entry in closed_ stays there after the unit
// is opened again and would otherwise name the wrong file.
[[noreturn]] void Units::fail_not_open(int unit, const char* direction, const char* asker) const {
  const std::string who = asker_name(asker);
  const std::string on_unit = " on unit " + std::to_string(unit);
  if (auto it = inputs_.find(unit); it != inputs_.end()) {
    throw FileLayerError(
        it->second->name(), it->second->line_number(),
        "is open for reading, not for " + std::string(direction) + " by " + who + on_unit);
  }
  if (auto it = outputs_.find(unit); it != outputs_.end()) {
    throw FileLayerError(
        it->second->name(), 0,
        "is open for writing, not for " + std::string(direction) + " by " + who + on_unit);
  }
  if (auto it = closed_.find(unit); it != closed_.end()) {
    throw FileLayerError(it->second.name, it->second.line,
                         "was closed before " + who + " asked for it for " + direction + on_unit);
  }
  throw FileLayerError(describe_unit(unit), 0,
                       "no file is open on this unit for " + std::string(direction) + " by " + who);
}

// Files kept for reopening take at most this much memory.
constexpr std::size_t max_kept_bytes = std::size_t{128} << 20;

void Units::note_named(const std::string& name, const std::string& named_in, long line) {
  if (name.empty()) return;
  // try_emplace leaves an existing entry alone, which is what makes the first place count.
  named_at_.try_emplace(name, NamedAt{named_in, line});
}

void Units::mark_named(InputFile& file) const {
  if (auto it = named_at_.find(file.name()); it != named_at_.end()) {
    file.named_at(it->second.file, it->second.line);
  }
}

void Units::refuse_result_name(const std::string& name) const {
  if (!is_result_file_name(name)) return;
  const std::string what = "file '" + name + "' is an output file of this run and cannot be read";
  if (auto it = named_at_.find(name); it != named_at_.end()) {
    throw FileLayerError(it->second.file, it->second.line, what);
  }
  throw FileLayerError(name, 0, what);
}

// The name is not entered in opened_for_reading_ here; open_input and note_read do that.
InputFile Units::read_and_keep(const std::string& name) {
  refuse_result_name(name);
  if (auto it = kept_.find(name); it != kept_.end()) {
    // The kept file itself is never read from, so each copy starts at the first line. The copy is
    // marked anew because the name may have been noted after the file was kept.
    InputFile copy = it->second;
    mark_named(copy);
    return copy;
  }
  InputFile file = InputFile::open(name);
  mark_named(file);
  // kept_bytes_ never exceeds the limit, so the subtraction cannot wrap. With 100 MiB kept, a file
  // of 28 MiB is still kept and a larger one is only returned.
  if (file.byte_size() <= max_kept_bytes - kept_bytes_) {
    kept_bytes_ += file.byte_size();
    kept_.emplace(name, file);
  }
  return file;
}

void Units::drop_kept_files() {
  kept_.clear();
  kept_bytes_ = 0;
}

InputFile& Units::open_input(int unit, const std::string& name) {
  // Refusing comes before closing, so a refused name leaves the unit as it was.
  refuse_result_name(name);
  close(unit);
  auto kept = kept_.find(name);
  auto file =
      std::make_unique<InputFile>(kept != kept_.end() ? kept->second : InputFile::open(name));
  // The file lives on the heap, so this reference holds until the unit is closed or opened again,
  // whatever happens to other units in the map.
  InputFile& opened = *file;
  mark_named(opened);
  inputs_[unit] = std::move(file);
  // A missing file that reads as empty is entered too, so an output cannot take its name either.
  opened_for_reading_.insert(name);
  return opened;
}

InputFile& Units::open_named_input(int unit, const std::string& name, const std::string& named_in,
                                   long line) {
  // Must come before open_input, which looks the name up both to refuse it and to mark the file
  // with its line.
  note_named(name, named_in, line);
  InputFile& opened = open_input(unit, name);
  // The insert stands last in the condition, so only missing files with a name enter
  // warned_missing_. A second line naming the same missing file adds no warning.
  if (!opened.exists() && !name.empty() && warned_missing_.insert(name).second) {
    std::string warning = "velk: warning: " + name + " is missing (named in " + named_in +
                          " line " + std::to_string(line) + "); read as an empty file\n";
    if (deferring_) {
      held_warnings_.push_back(std::move(warning));
    } else {
      std::cerr << warning;
    }
  }
  return opened;
}

void Units::warn(const std::string& file, long line, const std::string& what) {
  std::string warning = "velk: warning: " + printable(file) + " line " + std::to_string(line) +
                        ": " + printable(what) + "\n";
  // The text includes the line number, so the same complaint about another line is still printed.
  if (!warned_.insert(warning).second) return;
  if (deferring_) {
    held_warnings_.push_back(std::move(warning));
  } else {
    std::cerr << warning;
  }
}

void Units::defer_outputs() {
  deferring_ = true;
}

void Units::report_missing_files(const std::string& except) {
  // This prefix must match the start of the text built in open_named_input, or the excepted file's
  // warning is printed after all.
  const std::string skipped = "velk: warning: " + except + " is missing ";
  for (const std::string& warning : held_warnings_) {
    if (except.empty() || !warning.starts_with(skipped)) std::cerr << warning;
  }
  held_warnings_.clear();
}

void Units::create_deferred_outputs(const std::set<std::string>& reserved) {
  // Warnings go out before the name check, so they are seen even when a clash ends the run below.
  report_missing_files();
  deferring_ = false;
  std::vector<OutputFile*> deferred;
  for (auto& [unit, file] : outputs_) {
    if (file->is_created_later()) deferred.push_back(file.get());
  }
  // Outputs already closed while deferred are checked as well, since their files are still to be
  // created.
  for (auto& file : closed_deferred_) deferred.push_back(file.get());
  for (const OutputFile* file : deferred) {
    const std::string& name = file->name();
    if (!opened_for_reading_.contains(name) && !reserved.contains(name)) continue;
    if (auto it = named_at_.find(name); it != named_at_.end()) {
      throw FileLayerError(it->second.file, it->second.line,
                           "file '" + name + "' is an output file of this run and cannot be read");
    }
    throw FileLayerError(name, 0,
                         "is a file this run reads; no output of the run may take its name");
  }
  // The files closed early first, in the order closed, as they would have
  // been written: a name opened again replaces what its earlier file wrote.
  std::vector<std::unique_ptr<OutputFile>> closed = std::move(closed_deferred_);
  closed_deferred_.clear();
  for (auto& file : closed) {
    file->create_now();
    file->close();
  }
  // Files still open follow in unit order and stay open.
  for (auto& [unit, file] : outputs_) file->create_now();
}

OutputFile& Units::open_output(int unit, const std::string& name) {
  close(unit);
  // The content on disk is about to be replaced, so a later open_input must read the file and not
  // the old copy. The size is given back before the erase, which invalidates the iterator.
  if (auto it = kept_.find(name); it != kept_.end()) {
    kept_bytes_ -= it->second.byte_size();
    kept_.erase(it);
  }
  auto file = std::make_unique<OutputFile>(deferring_ ? OutputFile::create_later(name)
                                                      : OutputFile::create(name));
  OutputFile& opened = *file;
  outputs_[unit] = std::move(file);
  opened_for_writing_.insert(name);
  return opened;
}

InputFile& Units::input(int unit, const char* asker) {
  auto it = inputs_.find(unit);
  // fail_not_open always throws, so the iterator is valid on the next line.
  if (it == inputs_.end()) fail_not_open(unit, "reading", asker);
  return *it->second;
}

OutputFile& Units::output(int unit, const char* asker) {
  auto it = outputs_.find(unit);
  if (it == outputs_.end()) fail_not_open(unit, "writing", asker);
  return *it->second;
}

// A worker's units count the owner's inputs as open, yet input() on such a unit throws, because
// only the number is known here and no file.
bool Units::is_open(int unit) const {
  return inputs_.contains(unit) || outputs_.contains(unit) || owner_inputs_.contains(unit);
}

// captures_ points into the files owned by outputs_, so the two are rebuilt together, and a
// captured unit must not be closed here while captures_ is in use. Walking the owner's map gives
// the captures their unit order.
void Units::capture_outputs_of(const Units& owner) {
  outputs_.clear();
  captures_.clear();
  owner_inputs_.clear();
  for (const auto& [unit, file] : owner.outputs_) {
    auto capture = std::make_unique<OutputFile>(OutputFile::capture(file->name()));
    captures_.emplace_back(unit, capture.get());
    outputs_.emplace(unit, std::move(capture));
  }
  for (const auto& entry : owner.inputs_) owner_inputs_.insert(entry.first);
}

bool Units::captures_match(const Units& owner) const {
  // Equal sizes let the loops below step both sequences together without running past the end.
  // Both are sorted by unit; outputs must also agree in name, inputs only in number.
  if (owner.outputs_.size() != captures_.size() || owner.inputs_.size() != owner_inputs_.size()) {
    return false;
  }
  auto c = captures_.begin();
  for (const auto& [unit, file] : owner.outputs_) {
    if (c->first != unit || c->second->name() != file->name()) return false;
    ++c;
  }
  auto i = owner_inputs_.begin();
  for (const auto& entry : owner.inputs_) {
    if (*i != entry.first) return false;
    ++i;
  }
  return true;
}

// Pairs captures with the owner's outputs by position and checks nothing, so it needs
// captures_match(owner) to hold.
void Units::restart_captures(const Units& owner) {
  auto c = captures_.begin();
  for (const auto& entry : owner.outputs_) {
    c->second->restart_capture(*entry.second);
    ++c;
  }
}

void Units::hold_output(int unit, std::string name, std::string header, std::string named_in,
                        long line) {
  held_.push_back({unit, std::move(name), std::move(header), std::move(named_in), line});
}

void Units::create_held_outputs(const std::set<std::string>& reserved) {
  // The list is emptied before the checks, so a clash discards all the held outputs.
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
    // Added only after its own check, so the second of two equal held names is the one refused, at
    // its own line.
    held_names.insert(h.name);
  }
  // A separate loop, so that every name has passed before open_output replaces any file's content.
  for (HeldOutput& h : held) open_output(h.unit, h.name).write(h.header);
}

void Units::rewind(int unit) {
  if (auto it = inputs_.find(unit); it != inputs_.end()) it->second->rewind();
  if (auto it = outputs_.find(unit); it != outputs_.end()) it->second->rewind();
}

void Units::close(int unit) {
  if (auto it = inputs_.find(unit); it != inputs_.end()) {
    // The name and last line are saved before the erase destroys the file; fail_not_open reports
    // them if the unit is asked for later.
    ClosedFile& closed = closed_[unit];
    closed.name = it->second->name();
    closed.line = it->second->line_number();
    inputs_.erase(it);
  }
  if (auto it = outputs_.find(unit); it != outputs_.end()) {
    ClosedFile& closed = closed_[unit];
    closed.name = it->second->name();
    // Resets the line, which may be left from an input closed earlier on this unit.
    closed.line = 0;
    // Erase first so that the unit is free even when closing fails.
    std::unique_ptr<OutputFile> file = std::move(it->second);
    outputs_.erase(it);
    if (file->is_created_later()) {
      closed_deferred_.push_back(std::move(file));  // written when it is created
      return;
    }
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
  // Moved to a local map so that all units are free even when a close fails. This path bypasses
  // close(unit), so closed_ gets no entries.
  auto outputs = std::move(outputs_);
  outputs_.clear();
  on_every_output(outputs, [](OutputFile& file) { file.close(); });
}

void Units::flush_all() {
  on_every_output(outputs_, [](OutputFile& file) { file.flush(); });
}

}  // namespace velk
