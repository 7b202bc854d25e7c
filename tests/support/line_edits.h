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

// A fixture changed by a few line edits, and the whole of standard error
// that its run must end with (status 2, no "fin.fin").
struct RefusedEdit {
  const char* name;
  const char* fixture;
  std::vector<LineEdit> edits;
  std::string error;
};

inline void PrintTo(const RefusedEdit& c, std::ostream* os) {
  *os << c.name;
}

// Runs the edited copy of the fixture and checks that it is refused with
// exactly c.error.
inline void expect_refused(const RefusedEdit& c) {
  ScratchDir dir;
  copy_fixture(c.fixture, dir.path());
  for (const LineEdit& edit : c.edits) apply(dir, edit);
  const RunResult r = run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, c.error);
  EXPECT_FALSE(dir.exists("fin.fin"));
}

}  // namespace velk::testing
