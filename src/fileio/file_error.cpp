/*
 * Builds the text of input errors: strings pass through printable before they enter the message or
 * the stored fields.
 */
#include "fileio/file_error.h"

#include <array>
#include <charconv>
#include <utility>

namespace velk {

std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would index hex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out.push_back(c);
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else {
      out.append("\\x");
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0xf]);
    }
  }
  return out;
}

std::string value_text(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room.
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

// The base class is built first and the members read the parameters again, so neither string may
// be moved from.
FileLayerError::FileLayerError(std::string file, long line, std::string what)
    : std::runtime_error(printable(file) + " line " + std::to_string(line) + ": " +
                         printable(what)),
      file_(printable(file)),
      line_(line),
      what_(printable(what)) {}

}  // namespace velk
