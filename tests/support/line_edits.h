// Test support: one-line changes to the input files of a scratch copy of a
// fixture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/velk_run.h"

namespace velk::testing {

// Line `line` of a fixture file replaced by `text`.
struct LineEdit {
  std::string file;
  int line;
  std::string text;
};

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline void write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
}

// Makes the edit in the copy of the fixture in dir; a file shorter than the
// edited line fails the test.
inline void apply(const ScratchDir& dir, const LineEdit& edit) {
  std::vector<std::string> lines = read_lines(dir / edit.file);
  ASSERT_GE(static_cast<int>(lines.size()), edit.line) << edit.file;
  lines[static_cast<std::size_t>(edit.line - 1)] = edit.text;
  write_lines(dir / edit.file, lines);
}

}  // namespace velk::testing
