// Fuzzes the readers of the file layer: the input is a file's contents, read
// free-format (tolerant and strict) and field by field. Besides memory and
// undefined-behaviour faults it checks that tolerant reads never throw, that
// text fields have their width, and that numbers written in their shortest
// form read back exactly.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fileio/input_file.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void free_format_reads(const std::string& contents) {
  velk::InputFile file("fuzz.dat", contents);
  std::int32_t i = 0;
  double d = 0;
  float s = 0;
  velk::FixedText<13> name;
  std::string text;
  // Each read takes at least one line, so the file ends within a number of
  // reads bounded by its size; the bound only stops a read that takes none.
  const std::size_t most_reads = contents.size() + 2;
  for (std::size_t k = 0; k < most_reads && !file.at_end(); ++k) {
    switch (k % 3) {
      case 0:
        file.try_read_list({i, d, s, name, text});
        break;
      case 1:
        file.try_read_list({text, i});
        break;
      default:
        file.try_read_list({d, d, d, s});
        break;
    }
  }
  check(file.at_end());
  check(file.try_read_list({i}) == velk::ReadStatus::end_of_file);

  file.rewind();
  for (std::size_t k = 0; k < most_reads && !file.at_end(); ++k) {
    try {
      if (k % 4 == 0) {
        file.read_real();
      } else if (k % 4 == 1) {
        file.read_integer();
      } else if (k % 4 == 2) {
        file.read_list({name, i, d});
      } else {
        file.skip_lines(1);
        file.backspace();
        file.read_line();
      }
    } catch (const velk::FileLayerError& e) {
      // An error names a line read, or at the end of the file the line that
      // was to be read next.
      check(e.file() == "fuzz.dat");
      check(e.line() >= 0 && e.line() <= file.line_number() + 1);
    }
  }
}

void fixed_reads(const std::string& contents, unsigned char shape) {
  velk::InputFile file("fuzz.dat", contents);
  velk::FixedLine line("", "", 0);
  const int width = 1 + shape % 16;
  const int decimals = (shape / 16) % 8;
  while (file.read_fixed(line)) {
    for (int k = 0; k < 8; ++k) {
      try {
        switch (k % 4) {
          case 0:
            line.i(width);
            break;
          case 1:
            line.f(width, decimals);
            break;
          case 2:
            check(line.a(width).size() == static_cast<std::size_t>(width));
            break;
          default:
            line.x(1).t(line.column() - width);
            line.f(width + 4, decimals);
            break;
        }
      } catch (const velk::FileLayerError& e) {
        check(e.line() == file.line_number());
      }
    }
  }
}

template <class T>
bool same(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void round_trips(const std::uint8_t* data, std::size_t size) {
  char buffer[64];
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
      std::string written(buffer, end);
      velk::InputFile file("fuzz.dat", written + " | comment\n");
      check(same(file.read_real(), value));
      velk::FixedLine line(written, "fuzz.dat", 1);
      check(same(line.f(static_cast<int>(written.size()), 0), value));
    }
  }
  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
      velk::InputFile file("fuzz.dat", std::string(buffer, end));
      float read = 0;
      file.read_list({read});
      check(same(read, value));
    }
    std::int32_t integer;
    std::memcpy(&integer, data, sizeof integer);
    auto end = std::to_chars(buffer, buffer + sizeof buffer, integer).ptr;
    std::string written(buffer, end);
    velk::InputFile file("fuzz.dat", "\n" + written + ",");
    check(file.read_integer() == integer);
    velk::FixedLine line("  " + written, "fuzz.dat", 1);
    check(line.i(static_cast<int>(written.size()) + 2) == integer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string contents(reinterpret_cast<const char*>(data), size);
  free_format_reads(contents);
  fixed_reads(contents, size > 0 ? data[0] : 0);
  round_trips(data, size);
  return 0;
}
