// The error that ends the program on unreadable or missing input.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velk {

// text with every byte that is not printable ASCII shown escaped ("\t",
// "\n", "\r", otherwise "\x1b"), so that input text quoted in a message
// cannot act on the terminal.
std::string printable(std::string_view text);

// The shortest text that reads back as value ("0.8", "100", "1e+38"), for
// quoting a number in a message.
std::string value_text(double value);

// Names the file, the line (0 when no line applies) and what was expected,
// both texts made printable.
// main() prints "velk: error: FILE line N: WHAT", exits with status 2 and
// writes no "fin.fin".
class FileLayerError : public std::runtime_error {
 public:
  FileLayerError(std::string file, long line, std::string what);

  const std::string& file() const { return file_; }
  long line() const { return line_; }
  const std::string& what_expected() const { return what_; }

 private:
  std::string file_;
  long line_;
  std::string what_;
};

}  // namespace velk
