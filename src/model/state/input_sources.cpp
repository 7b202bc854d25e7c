/*
 * Remembers the file and line at which values were read, so that an error can name the input
 * behind it. Recording stores each entry in a vector per field, sorted by (h, k), with the file as
 * an index into files_; lookups bisect that vector and turn the index back into a name.
 * Single-index calls use the same path with h = 0. Dimension maxima are kept in a separate list.
 */
#include "model/state/input_sources.h"

#include <algorithm>

#include "fileio/file_error.h"

namespace velk {

// Orders by h first, although callers pass k before h. Bisection relies on this order, so
// insertion and lookup must both use it.
bool InputSources::is_before(const Keyed& e, std::int64_t h, std::int64_t k) {
  return e.h < h || (e.h == h && e.k < k);
}

template <class Entries>
auto InputSources::first_not_before(Entries& entries, std::int64_t h, std::int64_t k) {
  return std::partition_point(entries.begin(), entries.end(),
                              [&](const Keyed& e) { return is_before(e, h, k); });
}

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
  // Reading files A, B, then A again finds B as the last name, so the map supplies A's existing id
  // 1. A new name gets the current size as its id, which is its position once appended.
  if (files_[id] != file) {
    const auto [known, added] =
        file_ids_.try_emplace(file, static_cast<std::uint32_t>(files_.size()));
    if (added) files_.push_back(file);
    id = known->second;
  }
  const Entry recorded{id, static_cast<std::int32_t>(line)};
  std::vector<Keyed>& entries = it->second.entries;
  // A repeated last key fails this test and is overwritten below. With (h 1, k 3) stored,
  // recording h 1, k 2 inserts in front of it.
  if (entries.empty() || is_before(entries.back(), h, k)) {
    entries.push_back(Keyed{h, k, recorded});
    return;
  }
  const auto at = first_not_before(entries, h, k);
  if (at != entries.end() && at->h == h && at->k == k) {
    at->entry = recorded;  // the later read holds
  } else {
    entries.insert(at, Keyed{h, k, recorded});
  }
}

// The pointer goes into the field's vector, so a later record can invalidate it; callers copy the
// result at once.
const InputSources::Entry* InputSources::entry(std::string_view field, std::int64_t k,
                                               std::int64_t h) const {
  const auto it = values_.find(field);
  if (it == values_.end() || k < 0 || h < 0) return nullptr;
  const std::vector<Keyed>& entries = it->second.entries;
  const auto at = first_not_before(entries, h, k);
  if (at == entries.end() || at->h != h || at->k != k) return nullptr;
  return &at->entry;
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
    // For values 5, 9, 9 the first 9 keeps its source, because only a strictly larger value
    // replaces it.
    if (value > known.value)
      known = DimensionSource{dimension, name, value, SourceLine{file, line}};
    return;
  }
  dimensions_.push_back(DimensionSource{dimension, name, value, SourceLine{file, line}});
}

std::size_t InputSources::held_bytes() const {
  std::size_t bytes = 0;
  for (const auto& [field, entries] : values_) {
    // Counts reserved capacity, not used size, and leaves out map nodes, file names and dimension
    // sources.
    bytes += field.capacity() + entries.entries.capacity() * sizeof(Keyed);
  }
  return bytes;
}

void InputSources::clear() {
  values_.clear();
  // Slot 0 must exist again, since record reads files_[files_.size() - 1] before adding a name.
  files_.assign(1, "");
  file_ids_.clear();
  dimensions_.clear();
}

}  // namespace velk
