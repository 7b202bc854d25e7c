// Buffered output files: formatted text, free-form lines and unformatted
// sequential records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/form.h"

namespace velk {

// Builds the payload of one unformatted record: 4-byte integers and 8-byte
// reals, little-endian.
class RecordBuilder {
 public:
  RecordBuilder& add(std::int32_t v);
  RecordBuilder& add(double v);
  RecordBuilder& add(std::string_view text);  // raw characters
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  // The number (from 1) of the first item added that is a NaN or an
  // infinity, or 0.
  int first_non_finite_item() const { return first_non_finite_; }
  void clear() {
    bytes_.clear();
    items_ = 0;
    first_non_finite_ = 0;
  }

 private:
  std::vector<unsigned char> bytes_;
  int items_ = 0;
  int first_non_finite_ = 0;
};

// The error of a result that would be written as NaN or an infinity: the
// row is not written. file() is the result file, line() the line (or record)
// the row would take; what_expected() names the column and the row.
class NonFiniteResult : public FileLayerError {
 public:
  using FileLayerError::FileLayerError;
};

// A file opened for writing; what it held before is replaced. Text is kept in
// a buffer and written in blocks of about 1 MiB; flush() and close() write it
// out and throw FileLayerError (line 0) naming the file when the write fails
// (a full disk, a closed descriptor). The destructor also writes out what is
// left but cannot report a failure: a successful run closes every file itself.
// Writing after close() throws std::logic_error.
class OutputFile {
 public:
  // Creates or replaces name in the working directory; throws FileLayerError
  // (line 0) when the file cannot be created.
  static OutputFile create(const std::string& name);
  // A file of the given name that keeps what is written to it in memory (the
  // rows a worker writes, until they are appended to the file itself).
  static OutputFile capture(const std::string& name);
  // A file of the given name that is not created yet: what is written to it
  // is kept in memory until create_now() creates the file and writes it out.
  // Dropped or destroyed before then, it leaves the directory untouched.
  static OutputFile create_later(const std::string& name);
  // Creates the file of create_later and writes out what it holds; throws
  // FileLayerError (line 0) when the file cannot be created.
  void create_now();
  bool is_created_later() const { return later_; }
  // Whether files created from now on write their full buffers behind the
  // program, on a thread of their own, instead of at once (off at first).
  // The bytes and their order are the same; flush(), close() and rewind()
  // wait for what is being written, and a failed write is thrown at the
  // file's next full buffer, flush() or close().
  static void write_behind(bool on);
  // The bytes a file's buffer holds before it is written out, for every
  // file (1 MiB at first; kept within min_block_bytes..max_block_bytes). A
  // run sets it from the size of its state, so that a small watershed's
  // result files hold little text and a large one's are written in large
  // blocks. The bytes written are the same at every size.
  static void block_bytes(std::size_t bytes);
  static std::size_t block_bytes();
  static constexpr std::size_t min_block_bytes = std::size_t{8} << 10;
  static constexpr std::size_t max_block_bytes = std::size_t{1} << 20;
  // Empties a capture of target's rows. An error names the line of the
  // capture the row would take (its first row is line 1) and the column, and
  // reads nothing of target but its column names: target may be written to
  // meanwhile (see file_line_of_captured).
  void restart_capture(const OutputFile& target);
  // Whether a capture holds text.
  bool has_captured() const { return !buffer_.empty(); }
  // Exchanges what a capture holds with text (which the capture then holds).
  void swap_captured(std::string& text) { buffer_.swap(text); }
  // What a capture holds.
  std::string_view captured() const { return buffer_; }
  // Appends text that a capture of this file held, and records records of it.
  void append_captured(std::string_view text, long records);
  // The same; a file writing behind may take text itself, uncopied, and
  // leave an empty string in its place.
  void append_captured(std::string& text, long records);
  // The line of this file that line `capture_line` of a capture appended now
  // takes.
  long file_line_of_captured(long capture_line) const { return next_line() + capture_line - 1; }
  // The failure of a capture of this file about to be appended: a row the
  // capture refused named at its line in this file; any other as it is.
  std::exception_ptr placed_failure(std::exception_ptr error) const;
  long records_written() const { return records_; }
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  const std::string& name() const { return name_; }

  void write(std::string_view text);       // as is
  void write_line(std::string_view text);  // text and '\n'
  // Writes values through a form (see Form::write). A real value that is NaN
  // or infinite is never written: NonFiniteResult names the line the row
  // would take, the column (from the line marked by mark_column_names) and
  // the values before it that identify the row.
  void write(const Form& form, std::initializer_list<FormValue> values);
  void write(const Form& form, std::span<const FormValue> values);
  // Writes one free-form line (NaN and infinities refused as above).
  void write_free(std::initializer_list<FormValue> values);
  void write_free(std::span<const FormValue> values);
  // Writes one unformatted record: 4-byte little-endian length, payload, length.
  void write_record(std::span<const unsigned char> payload);
  // The same, refusing a record that holds a NaN or an infinity.
  void write_record(const RecordBuilder& record);

  // The last line written names the columns of the rows that follow.
  void mark_column_names();
  // Refuses a row built as text whose next field would hold value (NaN or an
  // infinity); row_before is the row's text before that field.
  [[noreturn]] void refuse_non_finite(std::string_view row_before, double value) const;

  void flush();
  void close();
  // Empties the file and starts writing from its beginning.
  void rewind();

  // The blocks of a file being written behind the program (see write_behind).
  struct WriteBehind;

 private:
  OutputFile(std::string name, std::FILE* file);
  void require_open() const;  // writing to a closed file is a programming error
  // The error of a failed write, with the system's reason for errno value error.
  FileLayerError write_error(int error) const;
  [[noreturn]] void refuse_non_finite_value(const Form* form, std::span<const FormValue> values,
                                            std::size_t item) const;
  // Number of the line the next text written starts.
  long next_line() const;
  // After text went into the buffer: spills a full buffer, else keeps room
  // for the next row without growing past what a full buffer holds.
  void after_append();
  // The buffer is full: written out, or handed to be written behind.
  void spill();
  // Waits until the block written behind is written out.
  void wait_behind() const;
  // Throws the failure of the last block written behind, once.
  void take_behind_failure();
  std::string name_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  long lines_flushed_ = 0;                      // lines (or records) already written out
  long records_ = 0;                            // unformatted records written
  std::string column_names_;                    // the line marked by mark_column_names
  bool capturing_ = false;                      // kept in memory, never written out
  bool later_ = false;                          // kept in memory until create_now()
  const OutputFile* capture_target_ = nullptr;  // the file a capture's rows go to
  std::unique_ptr<WriteBehind> behind_;         // null: full buffers are written at once
  // Writing behind: captured text taken whole, to be written before buffer_,
  // and its bytes; emptied strings to give in exchange.
  std::vector<std::string> taken_;
  std::size_t taken_bytes_ = 0;
  std::vector<std::string> spare_;
  // An emptied string from spare_ (the last returned first), or a new one.
  std::string take_spare();
  // Empties blocks, keeping each string, emptied, in spare_.
  void keep_spare(std::vector<std::string>& blocks);
  // Writes taken_ and buffer_ at once, counting their lines.
  void write_out_now();
  const std::string& column_names() const {
    return capture_target_ != nullptr ? capture_target_->column_names_ : column_names_;
  }
};

// Reads the unformatted records of a file written by OutputFile::write_record.
// Throws FileLayerError on a missing file, a truncated record or mismatched
// length markers; the error's line is the number of the faulty record.
std::vector<std::vector<unsigned char>> read_unformatted_records(const std::string& name);

}  // namespace velk
