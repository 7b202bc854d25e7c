// Line-oriented text input files: whole-line reads, fixed-column fields and
// free-format (list-directed) reads, each knowing its file name and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fixed_text.h"
#include "fileio/file_error.h"

namespace velk {

// Result of a read that tolerates the end of the file.
enum class ReadStatus {
  ok,
  end_of_file,  // the file ended before every item was read
  unreadable,   // a value could not be read as its item's kind
};

// One target of a free-format read. Integers, reals (double or float) and
// fixed-width texts; a text item takes the token (or quoted text) cut or
// blank-padded to its width.
class ListItem {
 public:
  enum class Kind { integer, real, single, text, string };
  ListItem(std::int32_t& v) : kind_(Kind::integer), ptr_(&v) {}  // NOLINT
  ListItem(double& v) : kind_(Kind::real), ptr_(&v) {}           // NOLINT
  ListItem(float& v) : kind_(Kind::single), ptr_(&v) {}          // NOLINT
  template <std::size_t N>
  ListItem(FixedText<N>& v) : kind_(Kind::text), ptr_(v.chars.data()), width_(N) {}  // NOLINT
  ListItem(std::string& v) : kind_(Kind::string), ptr_(&v) {}                        // NOLINT

  Kind kind() const { return kind_; }
  void* target() const { return ptr_; }
  std::size_t width() const { return width_; }

 private:
  Kind kind_;
  void* ptr_;
  std::size_t width_ = 0;
};

// The error of a tab that shifts a fixed-column line (see FixedLine): the
// readers that read past an unreadable field let this one through.
class TabInFixedColumns : public FileLayerError {
 public:
  using FileLayerError::FileLayerError;
};

// One line of a fixed-column file, read field by field from a cursor that
// starts at column 1. A line shorter than a field reads as if padded with
// blanks; an all-blank numeric field reads as 0 and blanks inside a numeric
// field are ignored; a real without a decimal point takes its last d digits
// as decimals. An unreadable field throws FileLayerError naming file and line.
// A tab counts as one column, so a tab that stands before the end of a field
// read, with text after it on the line, would shift what the line shows:
// reading that field throws FileLayerError naming the column of the tab
// (tabs among the trailing blanks of a line, or after the last field read,
// change nothing and are let be).
class FixedLine {
 public:
  FixedLine(std::string text, std::string file, long line);

  std::int32_t i(int width);          // Iw
  double f(int width, int decimals);  // Fw.d (also Ew.d on input)
  std::string a(int width);           // Aw: exactly width characters
  // A: the width of the text.
  template <std::size_t N>
  FixedText<N> a() {
    return FixedText<N>(a(static_cast<int>(N)));
  }
  FixedLine& x(int n);                    // nX: skip n columns
  FixedLine& t(int column);               // Tn: next field starts at column n (1-based)
  int column() const { return column_; }  // 1-based column of the next field

  const std::string& text() const { return text_; }
  long line_number() const { return line_; }
  const std::string& file_name() const { return file_; }

 private:
  friend class InputFile;  // refills a FixedLine in place (no allocation per line)
  std::string_view field(int width);
  // f for the fields that the quick reading leaves: kept apart, so that f
  // itself stays small.
  [[gnu::noinline]] double f_general(int width, int decimals);
  // Copies the field without blanks into scratch_; false when it is all blank.
  bool compact(std::string_view raw);
  [[noreturn]] void fail_field(int first_column, int width, char code, int decimals,
                               std::string_view raw) const;
  // Refuses a field of width columns from first_column when a tab that shifts
  // the line stands at or before its last column.
  void check_tab(int first_column, int width) const {
    if (tab_column_ != 0 && width > 0 && tab_column_ < first_column + width) fail_tab();
  }
  [[noreturn]] void fail_tab() const;
  // The column of the first tab with text after it on the line, or 0.
  static int shifting_tab_column(std::string_view text);
  std::string text_;
  std::string file_;
  long line_ = 0;
  int column_ = 1;
  int tab_column_ = 0;   // see shifting_tab_column
  std::string scratch_;  // the field without blanks
  std::string number_;   // the field rewritten for conversion
};

namespace detail {
// Widest field that read_short_decimal takes: its digits always form an
// integer below 2^53.
inline constexpr std::size_t short_decimal_width = 15;

// The quick reading of the usual short real field: [blanks] [sign] digits
// [. digits] up to the field's end, or blanks only (0). It gives the value the
// general reading gives, and false for anything else (blanks or tabs after
// the first non-blank, an exponent, a faulty text, more than
// short_decimal_width characters, more than 22 decimals), which is left to
// the general reading and its errors.
bool read_short_decimal(std::string_view field, int implied_decimals, double& out);
}  // namespace detail

// The error of a strict read of a file that does not exist: it names the
// input file and line that named the missing file; missing() is its name.
class MissingInputFile : public FileLayerError {
 public:
  MissingInputFile(std::string file, long line, std::string missing)
      : FileLayerError(std::move(file), line, missing + " does not exist"),
        missing_(std::move(missing)) {}
  const std::string& missing() const { return missing_; }

 private:
  std::string missing_;
};

// A text file opened for reading, held in memory as lines (a trailing '\r' is
// dropped from each). A missing file reads as an empty file (and is never
// created); a strict read that then fails throws MissingInputFile at the line
// that named the file (see named_at), or says "file is missing" (line 0) when
// no line named it.
class InputFile {
 public:
  // Opens name in the working directory. Throws FileLayerError (line 0) when
  // the name exists but cannot be read.
  static InputFile open(const std::string& name);
  // The most bytes an input file may hold.
  static constexpr std::size_t max_bytes = std::numeric_limits<std::uint32_t>::max();
  // A file held in memory (tests, fuzzing); exists = false makes it a missing
  // file (contents are then ignored).
  InputFile(std::string name, std::string contents, bool exists = true);

  const std::string& name() const { return name_; }
  bool exists() const { return exists_; }
  // The input file and line that named this file, for the error of a strict
  // read of a missing file.
  void named_at(std::string file, long line) {
    named_in_ = std::move(file);
    named_line_ = line;
  }
  // Names the count that asks for the lines read next, e.g. "the HRU count
  // of 4 at line 53 asks for HRU lines 62 to 65": a strict read that meets
  // the end of the file adds it to its error. An empty note clears it.
  void set_count_note(std::string note) { count_note_ = std::move(note); }
  // Bytes of the contents held.
  std::size_t byte_size() const { return data_.size(); }
  // Number of the last line read (0 before the first read).
  long line_number() const { return static_cast<long>(next_); }
  bool at_end() const { return next_ >= lines_.size(); }

  // Whole-line reads. The strict forms throw FileLayerError at the end of
  // file, naming the line that was to be read (one past the last).
  std::string read_line();
  bool read_line(std::string& out);  // false at the end of file
  void skip_lines(int count);        // strict
  FixedLine read_fixed();            // the next line, for fixed-column fields
  bool read_fixed(FixedLine& out);   // false at the end of file
  void backspace();                  // steps back one line (none before the first)
  void rewind();

  // Free-format reads: each starts on a new line and takes the items from as
  // many lines as it needs (blank lines hold no value); values are separated
  // by blanks or commas; r*v repeats a value, r* and an empty field between
  // commas leave an item unchanged; a slash ends the read and leaves the
  // remaining items unchanged; quoted texts may hold blanks; the rest of the
  // last line read is ignored. The strict form throws FileLayerError at the end
  // of file or on an unreadable value; try_read_list returns the status
  // instead. Items not read keep their values; an item whose value is
  // unreadable keeps its value too, and the read ends there. An integer item
  // takes only an integer ("1.5" is unreadable); a real item takes integers,
  // decimals and E or D exponents; a numeric item never takes a quoted text.
  void read_list(std::initializer_list<ListItem> items);
  void read_list(std::span<const ListItem> items);
  ReadStatus try_read_list(std::initializer_list<ListItem> items);
  ReadStatus try_read_list(std::span<const ListItem> items);

  // Reads of the first value of the next line (strict).
  double read_real();
  std::int32_t read_integer();

  // Throws FileLayerError naming this file and the current line.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  // Offsets of 32 bits: an input file holds at most max_bytes.
  struct LineSpan {
    std::uint32_t begin;
    std::uint32_t size;
  };
  std::string_view line(std::size_t index) const {
    return std::string_view(data_).substr(lines_[index].begin, lines_[index].size);
  }
  ReadStatus list_read(std::span<const ListItem> items, bool strict);
  [[noreturn]] void fail_end_of_file(std::string_view expected) const;

  std::string name_;
  bool exists_;
  std::string named_in_;  // where the name was read, when known
  long named_line_ = 0;
  std::string count_note_;       // the count that asks for the next lines
  std::string data_;             // the whole file
  std::vector<LineSpan> lines_;  // each line within data_, without its line end
  std::size_t next_ = 0;         // index of the next line to read
  std::string scratch_;          // reused by number conversion and quoted texts
};

// The tab rule of a fixed-column field of `width` columns from column 1,
// for a line that its reader takes apart itself (a marker, a list of codes
// counted by its separators): throws TabInFixedColumns naming file, line and
// the tab's column when a tab with text after it stands within the width.
void refuse_shifting_tab(const std::string& text, const std::string& file, long line, int width);

// Checks that the name of an input, read from an input file, is a plain name
// in the working directory (no "/" or "\", no blank or tab between its first
// and last characters) and not the name of a result file (is_result_file_name),
// which the run would read in place of the input or replace; otherwise throws
// FileLayerError naming the file and line it was read from. Every name of an
// input passes here before its file is opened.
void check_plain_file_name(std::string_view name, const std::string& read_from, long line);
// The plain-name part of check_plain_file_name alone, for the name of a file
// the run writes.
void check_plain_output_name(std::string_view name, const std::string& read_from, long line);

}  // namespace velk
