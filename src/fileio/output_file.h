// Buffered output files: formatted text, free-form lines and unformatted
// sequential records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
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
  void clear() { bytes_.clear(); }

 private:
  std::vector<unsigned char> bytes_;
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
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  const std::string& name() const { return name_; }

  void write(std::string_view text);       // as is
  void write_line(std::string_view text);  // text and '\n'
  // Writes values through a form (see Form::write).
  void write(const Form& form, std::initializer_list<FormValue> values);
  void write(const Form& form, std::span<const FormValue> values);
  // Writes one free-form line.
  void write_free(std::initializer_list<FormValue> values);
  // Writes one unformatted record: 4-byte little-endian length, payload, length.
  void write_record(std::span<const unsigned char> payload);
  void write_record(const RecordBuilder& record) { write_record(record.bytes()); }

  void flush();
  void close();
  // Empties the file and starts writing from its beginning.
  void rewind();

 private:
  OutputFile(std::string name, std::FILE* file);
  void require_open() const;  // writing to a closed file is a programming error
  // The error of a failed write, with the system's reason for errno value error.
  FileLayerError write_error(int error) const;
  std::string name_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
};

// Reads the unformatted records of a file written by OutputFile::write_record.
// Throws FileLayerError on a missing file, a truncated record or mismatched
// length markers; the error's line is the number of the faulty record.
std::vector<std::vector<unsigned char>> read_unformatted_records(const std::string& name);

}  // namespace velk
