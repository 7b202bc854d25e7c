#include "fileio/input_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace velk {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("velk_input_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

// ---------------------------------------------------------------------------
// Fixed-column fields

struct FixedRealCase {
  std::string line;
  int width;
  int decimals;
  double expected;
};

TEST(FixedLine, RealFields) {
  const std::vector<FixedRealCase> cases = {
      {"12345", 6, 2, 123.45},    // implied decimals, line shorter than the field
      {"    1150", 8, 3, 1.150},  // implied decimals
      {"     5", 6, 3, 0.005},    // fewer digits than decimals
      {"  1.5   ", 8, 3, 1.5},    // an explicit point wins
      {"     7.", 7, 2, 7.0},     //
      {"  -12", 5, 1, -1.2},      // sign with implied decimals
      {"   +.5", 6, 3, 0.5},      //
      {"1 2 3", 5, 0, 123.0},     // blanks inside the field are ignored
      {" 1 2.5", 6, 1, 12.5},     //
      {"-  5", 4, 0, -5.0},       //
      {"9  8. ", 6, 2, 98.0},     // the manual's examples: a blank inside is skipped,
      {"    98", 6, 2, 0.98},     // and digits without a point take the two decimals
      {"1.5E+01", 8, 2, 15.0},    // exponent forms
      {"1.5D+01", 8, 2, 15.0},    //
      {"1.5d-1", 8, 2, 0.15},     //
      {"  1.5+01", 8, 2, 15.0},   // sign without exponent letter
      {"   15E1", 7, 1, 15.0},    // implied decimals apply to the mantissa
      {"", 8, 3, 0.0},            // empty line
      {"        ", 8, 3, 0.0},    // all blank
      {"0.1", 3, 0, 0.1},         // nearest double
  };
  for (const auto& c : cases) {
    FixedLine line(c.line, "t.dat", 1);
    EXPECT_EQ(line.f(c.width, c.decimals), c.expected)
        << "'" << c.line << "' as F" << c.width << "." << c.decimals;
  }
}

// A real field or token without an exponent, against the C library's
// correctly rounded conversion of the same number written out: blanks
// dropped, implied decimals as an exponent when there is no point.
std::string written_out(const std::string& text, int implied_decimals) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t') out.push_back(c);
  }
  if (out.find('.') == std::string::npos && implied_decimals > 0) {
    out += "e-" + std::to_string(implied_decimals);
  }
  return out;
}

TEST(FixedLine, PlainDecimalsReadAsTheNearestValue) {
  std::vector<std::pair<std::string, int>> cases = {
      {"9007199254740992", 0},           // 2^53: the largest mantissa taken whole
      {"9007199254740993", 0},           // 2^53 + 1: halfway, to the even neighbour
      {"90071992547409.93", 0},          //
      {"0.0000000000000000000001", 0},   // 22 decimals
      {"0.00000000000000000000001", 0},  // 23 decimals
      {"1", 22},                         //
      {"1", 23},                         //
      {"0.30000000000000004", 0},        //
      {"123456789012345678", 2},         // more digits than a double holds
      {"00000000000000000000012.5", 0},  // leading zeros
      {"-0.000", 0},                     //
      {" 3 . 1 4 ", 0},                  //
      {"-  17", 3},                      //
      {"16777217", 0},                   // 2^24 + 1: halfway as a single
      {"0.1", 0},                        //
  };
  // Pseudo-random digit strings with a point at any place, and without one
  // under implied decimals.
  std::mt19937 random(12345);
  for (int n = 0; n < 2000; ++n) {
    const int digits = 1 + static_cast<int>(random() % 18);
    std::string text = random() % 3 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    const int point = static_cast<int>(random() % (digits + 2));
    if (point <= digits) text.insert(text.size() - static_cast<std::size_t>(point), ".");
    cases.emplace_back(text, static_cast<int>(random() % 6));
  }
  for (const auto& [text, decimals] : cases) {
    const std::string written = written_out(text, decimals);
    const double expected = std::strtod(written.c_str(), nullptr);
    const int width = static_cast<int>(text.size());
    FixedLine line(text, "t.dat", 1);
    const double fixed = line.f(width, decimals);
    EXPECT_EQ(fixed, expected) << "'" << text << "' as F" << width << "." << decimals;
    EXPECT_EQ(std::signbit(fixed), std::signbit(expected)) << "'" << text << "'";
    if (decimals != 0 || text.find(' ') != std::string::npos) continue;
    InputFile file("t.dat", text);
    double d = 0;
    float f = 0;
    ASSERT_EQ(file.try_read_list({d}), ReadStatus::ok) << "'" << text << "'";
    EXPECT_EQ(d, expected) << "'" << text << "' as a list value";
    file.rewind();
    ASSERT_EQ(file.try_read_list({f}), ReadStatus::ok) << "'" << text << "'";
    EXPECT_EQ(f, std::strtof(written.c_str(), nullptr)) << "'" << text << "' as a single";
  }
}

// The quick reading of short fields against the general one. A field of w
// columns on a line of w characters takes the quick reading; the same text
// read as a field of w + 1 columns runs past the line's end, which the quick
// reading never takes, so it gives the general reading of the same number
// (the missing column reads as a blank, and blanks are ignored).
struct Reading {
  bool read = false;  // false: the reading threw
  double value = 0;
};

Reading read_field(const std::string& text, int width, int decimals) {
  FixedLine line(text, "t.dat", 1);
  try {
    return {true, line.f(width, decimals)};
  } catch (const FileLayerError&) {
    return {};
  }
}

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Checks one field text under the given implied decimals; returns whether
// the quick reading took it.
bool check_quick_reading(const std::string& text, int decimals) {
  const int width = static_cast<int>(text.size());
  double quick = -1234.5;
  const bool taken = detail::read_short_decimal(text, decimals, quick);
  const Reading general = read_field(text, width + 1, decimals);
  const Reading combined = read_field(text, width, decimals);
  const std::string what =
      "'" + text + "' as F" + std::to_string(width) + "." + std::to_string(decimals);
  EXPECT_EQ(combined.read, general.read) << what;
  if (general.read && combined.read) {
    EXPECT_EQ(bits_of(combined.value), bits_of(general.value)) << what;
  }
  if (taken) {
    EXPECT_TRUE(general.read) << what << ": taken by the quick reading, refused by the general";
    if (general.read) {
      EXPECT_EQ(bits_of(quick), bits_of(general.value)) << what;
    }
  }
  return taken;
}

TEST(FixedLine, QuickReadingOfShortFieldsGivesTheGeneralValue) {
  // The usual fields of the daily records, which the quick reading takes.
  const std::vector<std::string> usual = {
      "  6.3",   " 10.1",   "-12.5",           "  0.0",           " -0.0",    "-99.0",
      "-99.9",   "  -99",   "99999",           "    5",           "   .5",    "  -.5",
      "   5.",   " +1.5",   "1.234",           "12345",           "0.001",    "     ",
      "    287", "  1.150", "123456789012345", "-.0000000000001", "   -0.000"};
  for (const std::string& text : usual) {
    for (int decimals : {0, 1, 3}) {
      EXPECT_TRUE(check_quick_reading(text, decimals)) << "'" << text << "' is not taken";
    }
  }
  // Forms left to the general reading: blanks or tabs after the first
  // non-blank, exponents, lone signs and points, faulty texts, too many
  // characters, too many decimals.
  const std::vector<std::string> left = {" 1 .5",
                                         "1 2 3",
                                         "-  5",
                                         "\t 2.5",
                                         " 1.5 ",
                                         "1.5E1",
                                         "1.5d-1",
                                         "  1.5+01",
                                         " 15E1",
                                         "    -",
                                         "   + ",
                                         "    .",
                                         "   -.",
                                         " 1..5",
                                         "  nan",
                                         " -inf",
                                         "12a.5",
                                         "\xb5"
                                         "1.0",
                                         "--1.0",
                                         "+-1.0",
                                         "-12.3-14.1",
                                         "1.5e",
                                         "1234567890123456",
                                         "0.00000000000000000000001"};
  for (const std::string& text : left) {
    for (int decimals : {0, 1, 3}) {
      EXPECT_FALSE(check_quick_reading(text, decimals)) << "'" << text << "' is taken";
    }
  }
  // Implied decimals beyond the exact powers of ten.
  EXPECT_TRUE(check_quick_reading("   17", 22));
  EXPECT_FALSE(check_quick_reading("   17", 23));
  EXPECT_TRUE(check_quick_reading("  1.7", 23));

  // Pseudo-random texts: numbers in short fields, and strings of the
  // characters that numbers are made of.
  std::mt19937 random(2024);
  const std::string alphabet = " 0123456789.-+eEdD\t";
  int taken = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    if (n % 2 == 0) {
      const int digits = 1 + static_cast<int>(random() % 15);
      for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + random() % 10));
      const int point = static_cast<int>(random() % (digits + 2));
      if (point <= digits) text.insert(text.size() - static_cast<std::size_t>(point), ".");
      if (random() % 3 == 0) text.insert(0, random() % 2 == 0 ? "-" : "+");
      text.insert(0, std::string(random() % 4, ' '));
      if (text.size() > 16) text.resize(16);
    } else {
      const int width = 1 + static_cast<int>(random() % 16);
      for (int c = 0; c < width; ++c) text.push_back(alphabet[random() % alphabet.size()]);
    }
    if (check_quick_reading(text, static_cast<int>(random() % 4))) ++taken;
  }
  EXPECT_GT(taken, 5000);  // the quick reading is exercised
}

TEST(FixedLine, QuickReadingKeepsTheCursorAndTheErrors) {
  // Fields in a row, the last running past the line's end.
  FixedLine line("2001  1  6.3-12.5  0.0  7", "pcp.pcp", 9);
  EXPECT_EQ(line.x(7).f(5, 1), 6.3);
  EXPECT_EQ(line.f(5, 1), -12.5);
  EXPECT_EQ(line.column(), 18);
  EXPECT_EQ(bits_of(line.f(5, 1)), bits_of(0.0));
  EXPECT_EQ(line.f(5, 1), 0.7);
  EXPECT_EQ(line.column(), 28);
  // A faulty field is worded as the general reading words it.
  FixedLine faulty("2001  1  6.312a.5", "pcp.pcp", 9);
  faulty.x(7).f(5, 1);
  try {
    faulty.f(5, 1);
    ADD_FAILURE() << "no error for '12a.5'";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "pcp.pcp");
    EXPECT_EQ(e.line(), 9);
    EXPECT_EQ(e.what_expected(), "columns 13-17 (F5.1): expected a real value, found '12a.5'");
  }
}

TEST(FixedLine, IntegerFields) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"  42", 42}, {"-4 2", -42}, {"+7", 7}, {"", 0}, {"    ", 0}, {"  -0", 0}, {"0012", 12},
  };
  for (const auto& [text, expected] : cases) {
    FixedLine line(text, "t.dat", 1);
    EXPECT_EQ(line.i(4), expected) << "'" << text << "'";
  }
  FixedLine wide(" -2147483648", "t.dat", 1);
  EXPECT_EQ(wide.i(12), -2147483647 - 1);
}

TEST(FixedLine, CursorTextAndSkips) {
  //                  1234567890123456
  FixedLine line("   7  2.50 name", "t.dat", 3);
  EXPECT_EQ(line.i(4), 7);
  EXPECT_EQ(line.f(6, 2), 2.5);
  EXPECT_EQ(line.x(1).a(4), "name");
  EXPECT_EQ(line.column(), 16);
  EXPECT_EQ(line.a(5), "     ");  // past the end of the line
  EXPECT_EQ(line.t(4).i(1), 7);
  EXPECT_EQ(line.t(12).a(2), "na");
  EXPECT_EQ(line.t(13).a<6>(), FixedText<6>("ame"));

  FixedLine short_line("ab", "t.dat", 1);
  EXPECT_EQ(short_line.a(5), "ab   ");  // Aw of a short line is padded
  EXPECT_EQ(short_line.a(0), "");
}

TEST(FixedLine, UnreadableFieldsNameFileLineAndColumns) {
  struct Case {
    std::string line;
    char code;
    int width;
    std::string expected_what;
  };
  const std::vector<Case> cases = {
      {"xx  12a.5", 'F', 7, "columns 3-9 (F7.2): expected a real value, found '  12a.5'"},
      {"xx 1.5", 'I', 4, "columns 3-6 (I4): expected an integer value, found ' 1.5'"},
      {"xx99999999999", 'I', 11,
       "columns 3-13 (I11): expected an integer value, found '99999999999'"},
      {"xx1.5E", 'F', 4, "columns 3-6 (F4.2): expected a real value, found '1.5E'"},
      {"xx  - ", 'F', 4, "columns 3-6 (F4.2): expected a real value, found '  - '"},
      {"xx nan", 'F', 4, "columns 3-6 (F4.2): expected a real value, found ' nan'"},
      {"xx1e999", 'F', 5, "columns 3-7 (F5.2): expected a real value, found '1e999'"},
  };
  for (const auto& c : cases) {
    FixedLine line(c.line, "sub1.dat", 17);
    line.x(2);
    try {
      if (c.code == 'I') {
        line.i(c.width);
      } else {
        line.f(c.width, 2);
      }
      ADD_FAILURE() << "no error for '" << c.line << "'";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "sub1.dat");
      EXPECT_EQ(e.line(), 17);
      EXPECT_EQ(e.what_expected(), c.expected_what);
    }
  }
}

// A tab counts as one column: one before the end of a field read, with text
// after it, is refused at its column whatever the field's kind; one among the
// trailing blanks, or after the last field read, changes nothing.
TEST(FixedLine, TabsThatShiftTheLineAreRefusedAtTheirColumn) {
  struct Case {
    std::string line;
    char code;       // the fields read from column 3 on: I4, F6.2 or A5
    int fields;      // how many are read
    int tab_column;  // the column refused, 0 when every field reads
    double value;    // the first field (I and F)
  };
  const std::vector<Case> cases = {
      {"xx  12", 'I', 1, 0, 12},
      {"xx\t 12", 'I', 1, 3, 0},                      // in the field
      {"x\t  12", 'I', 1, 2, 0},                      // in the columns skipped before it
      {"\tx  12", 'F', 1, 1, 0},                      //
      {"xx1.5\t\t", 'F', 2, 0, 1.5},                  // among the trailing blanks: read as blanks
      {"xx1.50 \t ", 'F', 2, 0, 1.5},                 //
      {"xx  12  | note\twith a tab", 'I', 1, 0, 12},  // after the last field read
      {"xx  12\t| note", 'I', 1, 0, 12},              //
      {"xx  12\t| note", 'I', 2, 7, 0},               // within the next field
      {"xxab\tcd", 'A', 1, 5, 0},                     // a text field too
      {"xxabcde\tf", 'A', 1, 0, 0},                   //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.line) + " as " + c.code + " x" + std::to_string(c.fields));
    // A line of its own, and a line read from a file into a FixedLine that
    // held another line before.
    InputFile file("sub1.dat", "first\tline\n" + c.line + "\n");
    FixedLine refilled("", "sub1.dat", 0);
    ASSERT_TRUE(file.read_fixed(refilled));
    ASSERT_TRUE(file.read_fixed(refilled));
    for (FixedLine line : {FixedLine(c.line, "sub1.dat", 2), refilled}) {
      line.x(2);
      try {
        double first = 0;
        for (int k = 0; k < c.fields; ++k) {
          double value = 0;
          if (c.code == 'I') {
            value = line.i(4);
          } else if (c.code == 'F') {
            value = line.f(6, 2);
          } else {
            line.a(5);
          }
          if (k == 0) first = value;
        }
        EXPECT_EQ(c.tab_column, 0) << "no error";
        EXPECT_EQ(first, c.value);
      } catch (const TabInFixedColumns& e) {
        EXPECT_EQ(e.file(), "sub1.dat");
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.what_expected(),
                  "column " + std::to_string(c.tab_column) +
                      " holds a tab: a fixed-column line needs blanks (a tab counts as one "
                      "column and shifts the fields after it)");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Free-format reads of an integer, a real and a 6-character text, each item
// starting from a value the read must leave alone unless it reads one.

struct ListCase {
  std::string contents;
  ReadStatus status;
  std::int32_t i;
  double d;
  std::string text;  // the 6-character text, trailing blanks trimmed
};

TEST(ListRead, MixedItems) {
  const ReadStatus ok = ReadStatus::ok;
  const ReadStatus eof = ReadStatus::end_of_file;
  const ReadStatus bad = ReadStatus::unreadable;
  const std::vector<ListCase> cases = {
      {"3 2.5 abc\n", ok, 3, 2.5, "abc"},
      {"3,2.5,abc", ok, 3, 2.5, "abc"},
      {"  3 , 2.5 ,abc,", ok, 3, 2.5, "abc"},
      {"3\t2.5\tabc", ok, 3, 2.5, "abc"},
      {"\n   \n3 2.5 abc", ok, 3, 2.5, "abc"},         // blank lines hold no value
      {"3\n\n2.5\nabc", ok, 3, 2.5, "abc"},            // the read spans lines
      {"3 2.5 abc | comment 1 2", ok, 3, 2.5, "abc"},  // rest of the line ignored
      {"3 / 9 9", ok, 3, -1.0, "old"},                 // a slash ends the read
      {"3 2.5/abc", ok, 3, 2.5, "old"},                //
      {"/ 1 2 3", ok, -1, -1.0, "old"},                //
      {"2*7 x", ok, 7, 7.0, "x"},                      // repeat count
      {"5*1", ok, 1, 1.0, "1"},                        // repeats beyond the items
      {"2* abc", ok, -1, -1.0, "abc"},                 // r* null values
      {"2*,abc", ok, -1, -1.0, "abc"},                 //
      {"3,,abc", ok, 3, -1.0, "abc"},                  // empty field between commas
      {",2.5,abc", ok, -1, 2.5, "abc"},                // leading comma
      {"3,\n,abc", ok, 3, -1.0, "abc"},                // commas across a line end
      {"3\n,2.5 abc", ok, 3, 2.5, "abc"},              // comma after a line end
      {"3 2.5 'a b c' rest", ok, 3, 2.5, "a b c"},     // quoted text with blanks
      {"3 2.5 'it''s long'", ok, 3, 2.5, "it's l"},    // doubled quote, cut to 6
      {"3 2.5 \"a,b/c\"", ok, 3, 2.5, "a,b/c"},        //
      {"3 2.5 'open", ok, 3, 2.5, "open"},             // unclosed quote ends the line
      {"3 2.5 2*'x y'", ok, 3, 2.5, "x y"},            //
      {"+3 -1e-3 x", ok, 3, -0.001, "x"},              // real forms
      {"3 -1D+2 x", ok, 3, -100.0, "x"},               //
      {"3 .5 x", ok, 3, 0.5, "x"},                     //
      {"3 5. x", ok, 3, 5.0, "x"},                     //
      {"3 7 x", ok, 3, 7.0, "x"},                      // a real takes an integer
      {"3 1.5+2 x", ok, 3, 150.0, "x"},                //
      {"3 2.5", eof, 3, 2.5, "old"},                   // end of file mid-read
      {"", eof, -1, -1.0, "old"},                      //
      {"\n\n", eof, -1, -1.0, "old"},                  //
      {"3 abc xyz", bad, 3, -1.0, "old"},              // unreadable real
      {"1.5 2.5 x", bad, -1, -1.0, "old"},             // a decimal is no integer
      {"1e3 2.5 x", bad, -1, -1.0, "old"},             //
      {"3000000000 2.5 x", bad, -1, -1.0, "old"},      // beyond 32 bits
      {"'3' 2.5 x", bad, -1, -1.0, "old"},             // quoted number
      {"3 2.5|c x", bad, 3, -1.0, "old"},              // comment not separated
      {"3 inf x", bad, 3, -1.0, "old"},                //
      {"0*3 2.5 x", bad, -1, -1.0, "old"},             // zero repeat count
      {"3 2.5 'abc'def", bad, 3, 2.5, "old"},          // text glued to a quote
  };
  for (const auto& c : cases) {
    InputFile file("basin.bsn", c.contents);
    std::int32_t i = -1;
    double d = -1.0;
    FixedText<6> text("old");
    EXPECT_EQ(file.try_read_list({i, d, text}), c.status) << "'" << c.contents << "'";
    EXPECT_EQ(i, c.i) << "'" << c.contents << "'";
    EXPECT_EQ(d, c.d) << "'" << c.contents << "'";
    EXPECT_EQ(text.trimmed(), c.text) << "'" << c.contents << "'";
  }
}

TEST(ListRead, EachReadStartsOnANewLine) {
  InputFile file("f.dat", "1 2 3\n\n4 | four\n5,6\n");
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  file.read_list({a});
  EXPECT_EQ(file.line_number(), 1);
  file.read_list({b});  // skips the blank line
  EXPECT_EQ(file.line_number(), 3);
  file.read_list({c, d});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(d, 6);
  EXPECT_TRUE(file.at_end());
}

TEST(ListRead, SingleStringAndEmptyItemLists) {
  InputFile file("f.dat", "0.1 crop.dat rest\ntitle\n");
  float single = 0;
  std::string name;
  file.read_list({single, name});
  EXPECT_EQ(single, 0.1f);
  EXPECT_EQ(name, "crop.dat");
  file.read_list({});  // consumes a line
  EXPECT_TRUE(file.at_end());
  EXPECT_EQ(file.try_read_list({}), ReadStatus::end_of_file);
}

TEST(ListRead, FirstValueOfALine) {
  InputFile file("basin.bsn", "title\n  4.5  | description\n\n  12  | count\n1.5\n");
  file.skip_lines(1);
  EXPECT_EQ(file.read_real(), 4.5);
  EXPECT_EQ(file.read_integer(), 12);
  try {
    file.read_integer();
    ADD_FAILURE() << "1.5 read as an integer";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "basin.bsn");
    EXPECT_EQ(e.line(), 5);
    EXPECT_EQ(e.what_expected(), "expected an integer value, found '1.5'");
  }
}

TEST(ListRead, StrictReadErrorsNameFileAndLine) {
  {
    InputFile file("basin.bsn", "title\n1.0 abc\n");
    file.skip_lines(1);
    double x = 0, y = 0;
    try {
      file.read_list({x, y});
      ADD_FAILURE() << "abc read as a real";
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "basin.bsn");
      EXPECT_EQ(e.line(), 2);
      EXPECT_EQ(e.what_expected(), "expected a real value, found 'abc'");
      EXPECT_STREQ(e.what(), "basin.bsn line 2: expected a real value, found 'abc'");
    }
    EXPECT_EQ(x, 1.0);
  }
  {
    InputFile file("basin.bsn", "1.0\n\n");
    double x = 0, y = 0;
    try {
      file.read_list({x, y});
      ADD_FAILURE() << "no end of file";
    } catch (const FileLayerError& e) {
      // Line 2 is blank: the value was to come on line 3.
      EXPECT_EQ(e.line(), 3);
      EXPECT_EQ(e.what_expected(), "unexpected end of file; expected a real value");
    }
    EXPECT_EQ(x, 1.0);
  }
}

// ---------------------------------------------------------------------------
// Whole-line reads and positioning

TEST(InputFile, LinesAndPositioning) {
  InputFile file("f.dat", "one\r\ntwo\n\nfour");
  EXPECT_EQ(file.line_number(), 0);
  EXPECT_EQ(file.read_line(), "one");
  EXPECT_EQ(file.read_line(), "two");
  file.backspace();
  EXPECT_EQ(file.read_line(), "two");
  file.skip_lines(1);
  FixedLine line = file.read_fixed();
  EXPECT_EQ(line.text(), "four");
  EXPECT_EQ(line.line_number(), 4);
  EXPECT_EQ(line.file_name(), "f.dat");
  EXPECT_TRUE(file.at_end());
  std::string out = "kept";
  EXPECT_FALSE(file.read_line(out));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(file.read_fixed(line));
  EXPECT_THROW(file.read_line(), FileLayerError);
  EXPECT_THROW(file.read_fixed(), FileLayerError);
  EXPECT_THROW(file.skip_lines(1), FileLayerError);

  file.rewind();
  FixedLine reused("", "", 0);
  ASSERT_TRUE(file.read_fixed(reused));
  EXPECT_EQ(reused.a(3), "one");
  ASSERT_TRUE(file.read_fixed(reused));
  EXPECT_EQ(reused.text(), "two");
  EXPECT_EQ(reused.column(), 1);
  EXPECT_EQ(reused.line_number(), 2);
  EXPECT_EQ(reused.file_name(), "f.dat");
}

TEST(InputFile, EndOfFileOnStrictLineRead) {
  InputFile file("f.dat", "only\n");
  file.read_line();
  try {
    file.read_line();
    ADD_FAILURE() << "no end of file";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "f.dat");
    EXPECT_EQ(e.line(), 2);  // the line that was to be read
    EXPECT_EQ(e.what_expected(), "unexpected end of file; expected a line");
  }
}

TEST(InputFile, MissingFileReadsAsEmptyAndIsNotCreated) {
  TempDir dir;
  const std::string path = dir.file("absent.dat");
  InputFile file = InputFile::open(path);
  EXPECT_FALSE(file.exists());
  EXPECT_TRUE(file.at_end());
  double x = 5;
  EXPECT_EQ(file.try_read_list({x}), ReadStatus::end_of_file);
  EXPECT_EQ(x, 5);
  std::string line;
  EXPECT_FALSE(file.read_line(line));
  for (int read = 0; read < 3; ++read) {
    try {
      if (read == 0) file.read_line();
      if (read == 1) file.read_real();
      if (read == 2) file.read_fixed();
      ADD_FAILURE() << "no error on read " << read;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.line(), 0);
      EXPECT_EQ(e.what_expected(), "file is missing");
    }
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(InputFile, OpensFilesOnDisk) {
  TempDir dir;
  const std::string path = dir.file("file.cio");
  write_file(path, "title\r\n  7 | count\r\nlast");
  InputFile file = InputFile::open(path);
  EXPECT_TRUE(file.exists());
  EXPECT_EQ(file.name(), path);
  EXPECT_EQ(file.read_line(), "title");
  EXPECT_EQ(file.read_integer(), 7);
  EXPECT_EQ(file.read_line(), "last");
  EXPECT_TRUE(file.at_end());

  // A name that is there but cannot be read as a file is an error at once.
  EXPECT_THROW(InputFile::open(dir.file("")), FileLayerError);
}

TEST(InputFile, ReadsWholeFilesOfAnySize) {
  TempDir dir;
  write_file(dir.file("empty.dat"), "");
  InputFile empty = InputFile::open(dir.file("empty.dat"));
  EXPECT_TRUE(empty.exists());
  EXPECT_TRUE(empty.at_end());

  // 30,000 lines of 8 characters and a line end: 270,000 bytes, past any one
  // buffer.
  std::string contents;
  for (int n = 1; n <= 30000; ++n) {
    const std::string number = std::to_string(n);
    contents += std::string(8 - number.size(), ' ') + number + "\n";
  }
  write_file(dir.file("large.dat"), contents);
  InputFile large = InputFile::open(dir.file("large.dat"));
  EXPECT_EQ(large.byte_size(), 270000u);
  large.skip_lines(29999);
  EXPECT_EQ(large.read_integer(), 30000);
  EXPECT_TRUE(large.at_end());
}

TEST(CheckPlainFileName, RejectsPathSeparators) {
  EXPECT_NO_THROW(check_plain_file_name("000010001.hru", "000010000.sub", 3));
  EXPECT_NO_THROW(check_plain_file_name("crop.dat     ", "file.cio", 5));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sub/a.dat    ", "file name 'sub/a.dat' must be a plain name in the working directory"},
      {"..\\a.dat", "file name '..\\a.dat' must be a plain name in the working directory"},
      {"/etc/passwd", "file name '/etc/passwd' must be a plain name in the working directory"},
      // Two fields of a command line read as a name, the line before missing.
      {"  1     3    ", "file name '1     3' must be a plain name in the working directory"},
      {"a\tb.dat", "file name 'a\\tb.dat' must be a plain name in the working directory"},
  };
  for (const auto& [name, what] : cases) {
    try {
      check_plain_file_name(name, "file.cio", 12);
      ADD_FAILURE() << "accepted " << name;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "file.cio");
      EXPECT_EQ(e.line(), 12);
      EXPECT_EQ(e.what_expected(), what);
    }
  }
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// A name read from an input is refused where it was read when it is a path or
// the name of a result file; the plain-name check of an output's name (a save
// file) lets a result name pass to the checks of the outputs.
TEST(FileNames, PathsAndResultNamesAreRefusedWhereRead) {
  struct Case {
    const char* name;
    const char* error;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"s1.sub", ""},
      {"  s1.sub   ", ""},
      {"output.std", "file 'output.std' is an output file of this run and cannot be read"},
      {" fin.fin ", "file 'fin.fin' is an output file of this run and cannot be read"},
      {"output.std2", ""},
      {"../s1.sub", "file name '../s1.sub' must be a plain name in the working directory"},
  };
  for (const Case& c : cases) {
    try {
      check_plain_file_name(c.name, "file.cio", 47);
      EXPECT_STREQ(c.error, "") << c.name;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.line(), 47) << c.name;
      EXPECT_EQ(e.what_expected(), c.error) << c.name;
    }
  }
  EXPECT_NO_THROW(check_plain_output_name("output.std", "fig.fig", 9));
  EXPECT_THROW(check_plain_output_name("a/b", "fig.fig", 9), FileLayerError);
}

// A count that asks for lines is named when the file ends before them.
TEST(InputFile, EndOfFileNamesTheCountThatAskedForTheLine) {
  InputFile file("sub1.sub", "2\nhru1.hru\n");
  file.read_line();
  file.set_count_note("the HRU count of 2 at line 1 asks for HRU lines 2 to 3");
  file.read_line();
  try {
    file.read_line();
    ADD_FAILURE() << "no end of file";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.what_expected(),
              "unexpected end of file; expected a line (the HRU count of 2 at line 1 asks for HRU "
              "lines 2 to 3)");
  }
  file.set_count_note("");
  EXPECT_THROW(
      {
        try {
          file.read_line();
        } catch (const FileLayerError& e) {
          EXPECT_EQ(e.what_expected(), "unexpected end of file; expected a line");
          throw;
        }
      },
      FileLayerError);
}

}  // namespace
}  // namespace velk
