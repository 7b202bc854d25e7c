// Buffered output files and unformatted sequential records.
#include "fileio/output_file.h"

#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "fileio/file_error.h"

namespace velk {

namespace {

// The buffer is written out once it holds this many bytes.
constexpr std::size_t flush_threshold = 1 << 20;

void append_le32(std::vector<unsigned char>& bytes, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

void append_le32(std::string& bytes, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
}

std::uint32_t read_le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

RecordBuilder& RecordBuilder::add(std::int32_t v) {
  append_le32(bytes_, static_cast<std::uint32_t>(v));
  return *this;
}

RecordBuilder& RecordBuilder::add(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int k = 0; k < 8; ++k) bytes_.push_back(static_cast<unsigned char>(bits >> (8 * k)));
  return *this;
}

RecordBuilder& RecordBuilder::add(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

OutputFile::OutputFile(std::string name, std::FILE* file) : name_(std::move(name)), file_(file) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)),
      file_(std::exchange(other.file_, nullptr)),
      buffer_(std::move(other.buffer_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    try {
      close();
    } catch (const FileLayerError&) {
      // A failed write of the old file cannot be reported from a move.
    }
    name_ = std::move(other.name_);
    file_ = std::exchange(other.file_, nullptr);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

OutputFile::~OutputFile() {
  try {
    close();
  } catch (const FileLayerError&) {
    // Destructors do not throw; close() explicitly to see write failures.
  }
}

OutputFile OutputFile::create(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) throw FileLayerError(name, 0, "cannot create the file");
  return OutputFile(name, f);
}

void OutputFile::write(std::string_view text) {
  require_open();
  buffer_.append(text);
  if (buffer_.size() >= flush_threshold) flush();
}

void OutputFile::write_line(std::string_view text) {
  require_open();
  buffer_.append(text);
  buffer_.push_back('\n');
  if (buffer_.size() >= flush_threshold) flush();
}

void OutputFile::write(const Form& form, std::initializer_list<FormValue> values) {
  write(form, std::span<const FormValue>(values.begin(), values.size()));
}

void OutputFile::write(const Form& form, std::span<const FormValue> values) {
  require_open();
  form.write(buffer_, values);
  if (buffer_.size() >= flush_threshold) flush();
}

void OutputFile::write_free(std::initializer_list<FormValue> values) {
  require_open();
  append_free(buffer_, std::span<const FormValue>(values.begin(), values.size()));
  if (buffer_.size() >= flush_threshold) flush();
}

void OutputFile::write_record(std::span<const unsigned char> payload) {
  require_open();
  if (payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw FileLayerError(name_, 0, "unformatted record longer than 2147483647 bytes");
  }
  const auto length = static_cast<std::uint32_t>(payload.size());
  append_le32(buffer_, length);
  buffer_.append(reinterpret_cast<const char*>(payload.data()), payload.size());
  append_le32(buffer_, length);
  if (buffer_.size() >= flush_threshold) flush();
}

void OutputFile::require_open() const {
  if (file_ == nullptr) throw std::logic_error("output file \"" + name_ + "\" is not open");
}

void OutputFile::flush() {
  if (file_ == nullptr) return;
  if (!buffer_.empty()) {
    const std::size_t size = buffer_.size();
    const std::size_t written = std::fwrite(buffer_.data(), 1, size, file_);
    buffer_.clear();
    if (written != size) throw write_error(errno);
  }
  if (std::fflush(file_) != 0) throw write_error(errno);
}

void OutputFile::close() {
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  std::exception_ptr flush_error;
  try {
    flush();
  } catch (const FileLayerError&) {
    flush_error = std::current_exception();
  }
  file_ = nullptr;
  const bool close_failed = std::fclose(f) != 0;
  const int close_errno = errno;
  if (flush_error) std::rethrow_exception(flush_error);
  if (close_failed) throw write_error(close_errno);
}

FileLayerError OutputFile::write_error(int error) const {
  std::string what = "cannot write the file";
  if (error != 0) what += std::string(": ") + std::strerror(error);
  return FileLayerError(name_, 0, what);
}

void OutputFile::rewind() {
  buffer_.clear();
  if (file_ == nullptr) return;
  if (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), 0) != 0) {
    throw FileLayerError(name_, 0, "cannot rewind the file");
  }
  std::rewind(file_);
}

std::vector<std::vector<unsigned char>> read_unformatted_records(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) throw FileLayerError(name, 0, "cannot open the file");
  std::vector<unsigned char> data;
  std::array<unsigned char, 65536> chunk;
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw FileLayerError(name, 0, "cannot read the file");

  std::vector<std::vector<unsigned char>> records;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const long record = static_cast<long>(records.size()) + 1;
    const std::size_t left = data.size() - pos;
    if (left < 4) throw FileLayerError(name, record, "truncated unformatted record");
    const std::uint32_t length = read_le32(data.data() + pos);
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
      throw FileLayerError(name, record, "invalid unformatted record length");
    }
    if (left - 4 < static_cast<std::size_t>(length) + 4) {
      throw FileLayerError(name, record, "truncated unformatted record");
    }
    const unsigned char* payload = data.data() + pos + 4;
    if (read_le32(payload + length) != length) {
      throw FileLayerError(name, record, "mismatched unformatted record length markers");
    }
    records.emplace_back(payload, payload + length);
    pos += 8 + static_cast<std::size_t>(length);
  }
  return records;
}

}  // namespace velk
