// Helpers for tests that run over every input set of the repository: the
// example, the fixtures and the generated watersheds.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace velk::testing {

// A directory name made fit for a test name: letters, digits and '_'.
inline std::string test_name(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The directories directly below dir, sorted; none when dir is absent.
inline std::vector<std::filesystem::path> sorted_subdirectories(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> dirs;
  if (!std::filesystem::is_directory(dir)) return dirs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

}  // namespace velk::testing
