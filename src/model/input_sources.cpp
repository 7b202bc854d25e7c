/*
 * Remembers the file and line each input value was read from, so that a later message about the
 * value can point there. Values are filed by field name, then h, then k, and the one-index forms
 * use h = 0. An entry holds a file id that indexes files_; slot 0 there is a placeholder, so id 0
 * means nothing was recorded.
 */
#include "model/input_sources.h"

#include "fileio/file_error.h"

namespace velk {

void InputSources::record(std::string_view field, std::int64_t index, const std::string& file,
                          long line) {
  record(field, index, 0, file, line);
}

void InputSources::record(std::string_view field, std::int64_t k, std::int64_t h,
                          const std::string& file, long line) {
  // Entity indices are checked against their tables before values are read.
  if (k < 0 || h < 0) return;
  auto it = values_.find(field);
  if (it == values_.end()) it = values_.emplace(std::string(field), FieldEntries{}).first;
  // The file read last is nearly always the one read now.
  std::uint32_t id = static_cast<std::uint32_t>(files_.size() - 1);
  if (files_[id] != file) {
    // The id is the size before the push, which is the position the new name then takes, so files_
    // and file_ids_ must grow together.
    const auto [known, added] = file_ids_.try_emplace(file, static_cast<std::uint32_t>(files_.size()));
    if (added) files_.push_back(file);
    id = known->second;
  }
  auto& rows = it->second.rows;
  // Rows grow on demand: k = 3, h = 2 on a new field makes three rows, the last with four entries.
  // Recording the same place again replaces its earlier source.
  if (rows.size() <= static_cast<std::size_t>(h)) rows.resize(static_cast<std::size_t>(h) + 1);
  auto& row = rows[static_cast<std::size_t>(h)];
  if (row.size() <= static_cast<std::size_t>(k)) row.resize(static_cast<std::size_t>(k) + 1);
  row[static_cast<std::size_t>(k)] = Entry{id, static_cast<std::int32_t>(line)};
}

const InputSources::Entry* InputSources::entry(std::string_view field, std::int64_t k,
                                               std::int64_t h) const {
  const auto it = values_.find(field);
  if (it == values_.end() || k < 0 || h < 0) return nullptr;
  const auto& rows = it->second.rows;
  if (static_cast<std::size_t>(h) >= rows.size()) return nullptr;
  const auto& row = rows[static_cast<std::size_t>(h)];
  if (static_cast<std::size_t>(k) >= row.size()) return nullptr;
  const Entry& e = row[static_cast<std::size_t>(k)];
  return e.file == 0 ? nullptr : &e;
}

std::optional<SourceLine> InputSources::find(std::string_view field, std::int64_t index) const {
  return find(field, index, 0);
}

std::optional<SourceLine> InputSources::find(std::string_view field, std::int64_t k,
                                             std::int64_t h) const {
  const Entry* e = entry(field, k, h);
  if (e == nullptr) return std::nullopt;
  return SourceLine{files_[e->file], e->line};
}

SourceLine InputSources::source_of(std::string_view field, std::int64_t index) const {
  return source_of(field, index, 0);
}

SourceLine InputSources::source_of(std::string_view field, std::int64_t k, std::int64_t h) const {
  if (const Entry* e = entry(field, k, h)) return SourceLine{files_[e->file], e->line};
  return SourceLine{unknown_source_file, 0};
}

void InputSources::refuse(std::string_view field, std::int64_t index,
                          const std::string& what) const {
  SourceLine where = source_of(field, index);
  throw FileLayerError(std::move(where.file), where.line, what);
}

void InputSources::record_dimension(Dimension dimension, const char* name, std::int32_t value,
                                    const std::string& file, long line) {
  for (DimensionSource& known : dimensions_) {
    if (known.dimension != dimension) continue;
    // Only a strictly larger value takes over: after 5, 8 and 8, the line of the first 8 is kept.
    if (value > known.value)
      known = DimensionSource{dimension, name, value, SourceLine{file, line}};
    return;
  }
  dimensions_.push_back(DimensionSource{dimension, name, value, SourceLine{file, line}});
}

void InputSources::clear() {
  values_.clear();
  // The placeholder has to go back in, because record reads the last slot of files_ before adding
  // anything.
  files_.assign(1, "");
  file_ids_.clear();
  dimensions_.clear();
}

}  // namespace velk
