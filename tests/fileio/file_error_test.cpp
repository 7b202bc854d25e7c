// Messages quote input text with its unprintable bytes escaped, so that an
// escape sequence in an input line never reaches the terminal.
#include "fileio/file_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fileio/input_file.h"

namespace velk {
namespace {

TEST(Printable, EscapesEveryByteOutsidePrintableAscii) {
  // The NUL case passes its length, 5, because a string built from the bare literal would end at
  // the zero byte. A backslash is not doubled, so a tab and a typed backslash followed by t give
  // the same text: the result is for reading, not for converting back.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text 1.5 ~!", "plain text 1.5 ~!"},
      {"a\tb", "a\\tb"},
      {"line\r\n", "line\\r\\n"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x7f\x9b\xff", "\\x7f\\x9b\\xff"},
      {"back\\slash", "back\\slash"},  // printable: shown as it is
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(printable(raw), shown) << shown;
}

TEST(Printable, EveryMessageOfTheFileLayerIsEscaped) {
  struct Case {
    const char* name;
    // Must throw FileLayerError; an exception of another type passes the catch below and ends the
    // test.
    std::function<void()> fail;
    // Compared with e.file() in escaped form, as the last case shows with an ESC inside the file
    // name.
    std::string file;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"ListRead",
       [] {
         // 12 fills a, so the error comes from the second item, whose quoted text stops at the
         // blank before 3.
         InputFile file("plant.dat", "12 \x1b]0;title\x07 3\n");
         double a = 0, b = 0;
         file.read_list({a, b});
       },
       "plant.dat", "expected a real value, found '\\x1b]0;title\\x07'"},
      {"FixedField",
       [] {
         // The literal is split because \x1b2 would be read as one hex escape; the pieces join
         // into the three bytes 1, ESC, 2.
         FixedLine line(
             "1\x1b"
             "2",
             "sub1.sub", 4);
         line.i(3);
       },
       "sub1.sub", "columns 1-3 (I3): expected an integer value, found '1\\x1b2'"},
      {"LongValueCutAfter40Bytes",
       [] {
         // The cut counts raw bytes before escaping: 40 of the 45 are kept and show as 160
         // characters, then the dots.
         InputFile file("a.dat", std::string(45, '\x01') + "\n");
         file.read_integer();
       },
       "a.dat",
       "expected an integer value, found '" +
           [] {
             std::string s;
             for (int k = 0; k < 40; ++k) s += "\\x01";
             return s;
           }() +
           "...'"},
      {"FileName", [] { check_plain_file_name("a/\x1b[2J", "file.cio", 7); }, "file.cio",
       "file name 'a/\\x1b[2J' must be a plain name in the working directory"},
      {"ErrorBuiltByAReader",
       [] { throw FileLayerError("s\x1b.sub", 3, std::string("found '\x9b") + "1m'"); },
       "s\\x1b.sub", "found '\\x9b1m'"},
  };
  for (const Case& c : cases) {
    try {
      c.fail();
      // Non-fatal, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), c.file) << c.name;
      EXPECT_EQ(e.what_expected(), c.what) << c.name;
      EXPECT_EQ(std::string(e.what()).find('\x1b'), std::string::npos) << c.name;
      EXPECT_EQ(std::string(e.what()),
                e.file() + " line " + std::to_string(e.line()) + ": " + e.what_expected())
          << c.name;
    }
  }
}

}  // namespace
}  // namespace velk
