#include "model/input_sources.h"

#include "fileio/file_error.h"

namespace velk {

void InputSources::record(std::string_view field, std::int64_t index, const std::string& file,
                          long line) {
  auto it = values_.find(field);
  if (it == values_.end())
    it = values_.emplace(std::string(field), std::map<std::int64_t, SourceLine>{}).first;
  it->second[index] = SourceLine{file, line};
}

const SourceLine* InputSources::find(std::string_view field, std::int64_t index) const {
  const auto it = values_.find(field);
  if (it == values_.end()) return nullptr;
  const auto at = it->second.find(index);
  return at == it->second.end() ? nullptr : &at->second;
}

SourceLine InputSources::source_of(std::string_view field, std::int64_t index) const {
  if (const SourceLine* known = find(field, index)) return *known;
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
    if (value > known.value)
      known = DimensionSource{dimension, name, value, SourceLine{file, line}};
    return;
  }
  dimensions_.push_back(DimensionSource{dimension, name, value, SourceLine{file, line}});
}

void InputSources::clear() {
  values_.clear();
  dimensions_.clear();
}

}  // namespace velk
