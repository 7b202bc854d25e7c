// Buffered output files and unformatted sequential records.
#include "fileio/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "fileio/file_error.h"

namespace velk {

namespace {

// A buffer is written out once it holds this many bytes (block_bytes).
std::atomic<std::size_t> flush_bytes{std::size_t{1} << 20};
constexpr std::size_t row_room = 8 << 10;

void append_le32(std::vector<unsigned char>& bytes, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

void append_le32(std::string& bytes, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
}

// The line ends in text. A search from line end to line end, since a byte
// by byte count took some 6 % of a run with every daily HRU column.
long count_line_ends(std::string_view text) {
  long count = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    ++count;
    at = static_cast<const char*>(found) + 1;
  }
  return count;
}

std::uint32_t read_le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Whether files created now write behind the program.
std::atomic<bool> writing_behind{false};

}  // namespace

struct OutputFile::WriteBehind {
  std::FILE* file = nullptr;
  // The blocks being written, in order; emptied, with their capacity, once written.
  std::vector<std::string> blocks;
  bool pending = false;  // queued or being written
  long lines = 0;        // line ends of the blocks written
  bool failed = false;   // a write failed (with errno error) and is not yet reported
  int error = 0;
};

namespace {

// Writes blocks to file, many at a call, after what the stream holds;
// false, with errno's value in error, when a write fails.
bool write_blocks(std::FILE* file, const std::vector<std::string>& blocks, int& error) {
  if (std::fflush(file) != 0) {
    error = errno;
    return false;
  }
  const int fd = ::fileno(file);
  std::array<iovec, 64> parts;
  std::size_t b = 0;       // the first block not wholly written
  std::size_t offset = 0;  // bytes of it written
  for (;;) {
    int n = 0;
    for (std::size_t k = b, from = offset; k < blocks.size() && n < static_cast<int>(parts.size());
         ++k, from = 0) {
      if (blocks[k].size() > from) {
        parts[static_cast<std::size_t>(n++)] = {const_cast<char*>(blocks[k].data() + from),
                                                blocks[k].size() - from};
      }
    }
    if (n == 0) return true;
    const ssize_t written = ::writev(fd, parts.data(), n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      return false;
    }
    for (auto left = static_cast<std::size_t>(written); left > 0;) {
      const std::size_t rest = blocks[b].size() - offset;
      if (left < rest) {
        offset += left;
        break;
      }
      left -= rest;
      ++b;
      offset = 0;
    }
  }
}

// The one thread that writes the files' full buffers, in the order handed
// over; the fields of a WriteBehind other than its blocks are read and
// written under the lock, its blocks by the writer only while pending.
class BlockWriter {
 public:
  using WriteBehind = OutputFile::WriteBehind;
  // Made on first use and kept to the end of the process: files may close
  // during the destruction of other static objects.
  static BlockWriter& get() {
    static BlockWriter* const writer = new BlockWriter;
    return *writer;
  }
  // Queues w's blocks; w is not pending.
  void hand(WriteBehind& w) {
    {
      std::unique_lock lock(mutex_);
      written_.wait(lock, [&] { return queued_ < ring_.size(); });
      w.pending = true;
      ring_[(first_ + queued_) % ring_.size()] = &w;
      ++queued_;
    }
    work_.notify_one();
  }
  void wait(WriteBehind& w) {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return !w.pending; });
  }

 private:
  BlockWriter() {
    std::thread([this] { serve(); }).detach();
  }
  [[noreturn]] void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return queued_ > 0; });
      WriteBehind& w = *ring_[first_];
      first_ = (first_ + 1) % ring_.size();
      --queued_;
      lock.unlock();
      long lines = 0;
      for (const std::string& block : w.blocks) lines += count_line_ends(block);
      int error = 0;
      const bool failed = !write_blocks(w.file, w.blocks, error);
      for (std::string& block : w.blocks) block.clear();
      lock.lock();
      w.lines += lines;
      if (failed && !w.failed) {
        w.failed = true;
        w.error = error;
      }
      w.pending = false;
      written_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable work_, written_;
  // Each file has at most one batch queued, so few places are used.
  std::array<WriteBehind*, 256> ring_{};
  std::size_t first_ = 0;
  std::size_t queued_ = 0;
};

}  // namespace

void OutputFile::write_behind(bool on) {
  writing_behind.store(on, std::memory_order_relaxed);
}

void OutputFile::block_bytes(std::size_t bytes) {
  flush_bytes.store(std::clamp(bytes, min_block_bytes, max_block_bytes), std::memory_order_relaxed);
}

std::size_t OutputFile::block_bytes() {
  return flush_bytes.load(std::memory_order_relaxed);
}

RecordBuilder& RecordBuilder::add(std::int32_t v) {
  ++items_;
  append_le32(bytes_, static_cast<std::uint32_t>(v));
  return *this;
}

RecordBuilder& RecordBuilder::add(double v) {
  ++items_;
  if (!std::isfinite(v) && first_non_finite_ == 0) first_non_finite_ = items_;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int k = 0; k < 8; ++k) bytes_.push_back(static_cast<unsigned char>(bits >> (8 * k)));
  return *this;
}

RecordBuilder& RecordBuilder::add(std::string_view text) {
  ++items_;
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

OutputFile::OutputFile(std::string name, std::FILE* file) : name_(std::move(name)), file_(file) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)),
      file_(std::exchange(other.file_, nullptr)),
      buffer_(std::move(other.buffer_)),
      lines_flushed_(other.lines_flushed_),
      records_(other.records_),
      column_names_(std::move(other.column_names_)),
      capturing_(other.capturing_),
      later_(std::exchange(other.later_, false)),
      capture_target_(other.capture_target_),
      behind_(std::move(other.behind_)),
      taken_(std::move(other.taken_)),
      taken_bytes_(std::exchange(other.taken_bytes_, 0)),
      spare_(std::move(other.spare_)) {}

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
    lines_flushed_ = other.lines_flushed_;
    records_ = other.records_;
    column_names_ = std::move(other.column_names_);
    capturing_ = other.capturing_;
    later_ = std::exchange(other.later_, false);
    capture_target_ = other.capture_target_;
    behind_ = std::move(other.behind_);
    taken_ = std::move(other.taken_);
    taken_bytes_ = std::exchange(other.taken_bytes_, 0);
    spare_ = std::move(other.spare_);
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

namespace {

// Opens name for writing as a regular file of the working directory, emptied.
// A symbolic link of that name is removed first and a new file takes its
// place: writing through it would change the file it points to, which may
// belong to another run. A link to a device ("/dev/null" to drop a result)
// names no such file and is written through. Null when the file cannot be
// created.
std::FILE* open_replacing_link(const std::string& name) {
  constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = ::open(name.c_str(), flags | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == ELOOP) {
    struct stat link {};
    struct stat target {};
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (::stat(name.c_str(), &target) == 0 && S_ISCHR(target.st_mode)) {
        fd = ::open(name.c_str(), flags, 0666);
      } else if (::unlink(name.c_str()) == 0) {
        fd = ::open(name.c_str(), flags | O_NOFOLLOW | O_EXCL, 0666);
      }
    }
  }
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    return nullptr;
  }
  // The file's own buffer holds the text: the stream writes it as it comes.
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace

OutputFile OutputFile::create(const std::string& name) {
  std::FILE* f = open_replacing_link(name);
  if (f == nullptr) throw FileLayerError(name, 0, "cannot create the file");
  OutputFile file(name, f);
  if (writing_behind.load(std::memory_order_relaxed)) {
    file.behind_ = std::make_unique<WriteBehind>();
  }
  return file;
}

OutputFile OutputFile::create_later(const std::string& name) {
  OutputFile file(name, nullptr);
  file.later_ = true;
  return file;
}

void OutputFile::create_now() {
  if (!later_) return;
  OutputFile created = create(name_);
  later_ = false;
  file_ = std::exchange(created.file_, nullptr);
  behind_ = std::move(created.behind_);
  // What was kept goes out at the next full buffer, flush or close.
  after_append();
}

OutputFile OutputFile::capture(const std::string& name) {
  OutputFile file(name, nullptr);
  file.capturing_ = true;
  return file;
}

void OutputFile::restart_capture(const OutputFile& target) {
  buffer_.clear();
  records_ = 0;
  capture_target_ = &target;
}

std::exception_ptr OutputFile::placed_failure(std::exception_ptr error) const {
  if (!error) return error;
  try {
    std::rethrow_exception(error);
  } catch (const NonFiniteResult& e) {
    if (e.file() == name_) {
      return std::make_exception_ptr(
          NonFiniteResult(e.file(), file_line_of_captured(e.line()), e.what_expected()));
    }
  } catch (...) {
  }
  return error;
}

void OutputFile::append_captured(std::string_view text, long records) {
  require_open();
  buffer_.append(text);
  records_ += records;
  after_append();
}

void OutputFile::append_captured(std::string& text, long records) {
  // Text of a few rows is copied; larger text is taken as it is, which
  // spares the calling thread the copy: the writer's thread writes it.
  constexpr std::size_t taken_from = 1024;
  if (!behind_ || file_ == nullptr || text.size() < taken_from) {
    append_captured(std::string_view(text), records);
    return;
  }
  require_open();
  if (!buffer_.empty()) {
    taken_bytes_ += buffer_.size();
    taken_.emplace_back().swap(buffer_);
    buffer_ = take_spare();
  }
  taken_bytes_ += text.size();
  taken_.emplace_back().swap(text);
  text = take_spare();
  records_ += records;
  if (taken_bytes_ >= block_bytes()) spill();
}

void OutputFile::after_append() {
  const std::size_t full = block_bytes();
  if (buffer_.size() >= full) {
    spill();
    return;
  }
  // A buffer grows by doubling; the doubling that would take it past a full
  // block and a row takes that size instead.
  const std::size_t most = full + row_room;
  const std::size_t capacity = buffer_.capacity();
  if (capacity - buffer_.size() < row_room && capacity < most && 2 * capacity > most) {
    // Reserved on an empty string, the size is taken exactly (a reserve on a
    // full one would double it).
    std::string grown;
    grown.reserve(most);
    grown.append(buffer_);
    buffer_.swap(grown);
  }
}

std::string OutputFile::take_spare() {
  if (spare_.empty()) return {};
  std::string s = std::move(spare_.back());
  spare_.pop_back();
  return s;
}

void OutputFile::write(std::string_view text) {
  require_open();
  buffer_.append(text);
  after_append();
}

void OutputFile::write_line(std::string_view text) {
  require_open();
  buffer_.append(text);
  buffer_.push_back('\n');
  after_append();
}

void OutputFile::write(const Form& form, std::initializer_list<FormValue> values) {
  write(form, std::span<const FormValue>(values.begin(), values.size()));
}

namespace {

// The index of the first real value that is NaN or infinite, or values.size().
std::size_t first_non_finite(std::span<const FormValue> values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k].kind() == FormValue::Kind::real && !std::isfinite(values[k].real()))
        [[unlikely]] {
      return k;
    }
  }
  return values.size();
}

}  // namespace

void OutputFile::write(const Form& form, std::span<const FormValue> values) {
  require_open();
  if (const std::size_t k = first_non_finite(values); k < values.size()) [[unlikely]] {
    refuse_non_finite_value(&form, values, k);
  }
  form.write(buffer_, values);
  after_append();
}

void OutputFile::write_free(std::initializer_list<FormValue> values) {
  write_free(std::span<const FormValue>(values.begin(), values.size()));
}

void OutputFile::write_free(std::span<const FormValue> values) {
  require_open();
  if (const std::size_t k = first_non_finite(values); k < values.size()) [[unlikely]] {
    refuse_non_finite_value(nullptr, values, k);
  }
  append_free(buffer_, values);
  after_append();
}

void OutputFile::write_record(const RecordBuilder& record) {
  if (const int item = record.first_non_finite_item(); item > 0) [[unlikely]] {
    throw NonFiniteResult(name_, records_ + 1,
                          "item " + std::to_string(item) +
                              " of the unformatted record would be NaN or infinite; no result "
                              "is written as NaN or infinity");
  }
  write_record(record.bytes());
}

void OutputFile::mark_column_names() {
  std::size_t end = buffer_.size();
  while (end > 0 && buffer_[end - 1] == '\n') --end;
  const std::size_t begin = buffer_.rfind('\n', end == 0 ? 0 : end - 1);
  column_names_ = buffer_.substr(begin == std::string::npos ? 0 : begin + 1,
                                 end - (begin == std::string::npos ? 0 : begin + 1));
}

long OutputFile::next_line() const {
  long written = lines_flushed_;
  if (behind_) {
    wait_behind();
    written += behind_->lines;
  }
  for (const std::string& block : taken_) written += count_line_ends(block);
  return written + count_line_ends(buffer_) + 1;
}

void OutputFile::spill() {
  if (!behind_ || file_ == nullptr) {
    flush();
    return;
  }
  BlockWriter& writer = BlockWriter::get();
  writer.wait(*behind_);
  take_behind_failure();
  // The written blocks, emptied, are kept to take new text, the buffer last
  // (it is taken back first): no allocation once they have grown.
  std::vector<std::string>& blocks = behind_->blocks;
  keep_spare(blocks);
  blocks.swap(taken_);
  blocks.emplace_back().swap(buffer_);
  taken_bytes_ = 0;
  buffer_ = take_spare();
  behind_->file = file_;
  writer.hand(*behind_);
}

void OutputFile::write_out_now() {
  // Writes text, counting its lines, and empties it.
  const auto write_now = [this](std::string& text) {
    lines_flushed_ += count_line_ends(text);
    const std::size_t size = text.size();
    const std::size_t written = std::fwrite(text.data(), 1, size, file_);
    text.clear();
    if (written != size) throw write_error(errno);
  };
  for (std::string& block : taken_) write_now(block);
  keep_spare(taken_);
  taken_bytes_ = 0;
  if (!buffer_.empty()) write_now(buffer_);
}

void OutputFile::keep_spare(std::vector<std::string>& blocks) {
  for (std::string& block : blocks) {
    block.clear();
    spare_.emplace_back().swap(block);
  }
  blocks.clear();
}

void OutputFile::wait_behind() const {
  if (behind_) BlockWriter::get().wait(*behind_);
}

void OutputFile::take_behind_failure() {
  if (!behind_ || !behind_->failed) return;
  behind_->failed = false;
  throw write_error(behind_->error);
}

namespace {

// The last line of a text (without its line end) and how many line ends
// come before it.
std::pair<std::string_view, long> last_line(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t at = text.rfind('\n');
  const long before = count_line_ends(text);
  if (at == std::string_view::npos) return {text, 0};
  return {text.substr(at + 1), before};
}

// The blank-separated word of names with the most columns in [begin, end),
// or an empty view; `glued` tells whether the word reaches past the field on
// both sides or holds more than the field's own columns, as titles written
// without a blank between them do.
std::string_view name_over(std::string_view names, std::size_t begin, std::size_t end,
                           bool* glued = nullptr) {
  std::string_view best;
  std::size_t best_overlap = 0;
  std::size_t best_word = 0;
  std::size_t p = 0;
  while (p < names.size()) {
    while (p < names.size() && names[p] == ' ') ++p;
    const std::size_t word = p;
    while (p < names.size() && names[p] != ' ') ++p;
    if (p == word) break;
    const std::size_t from = std::max(word, begin);
    const std::size_t to = std::min(p, end);
    if (to > from && to - from > best_overlap) {
      best_overlap = to - from;
      best = names.substr(word, p - word);
      best_word = word;
    }
  }
  if (glued != nullptr)
    *glued = !best.empty() && (best_word < begin || best_word + best.size() > end);
  return best;
}

// The title of the field at [begin, end) of the column-name line: the word
// over it, or, where titles touch, the text within the field's own columns
// with their position ("CMTOTkg/ha (characters 101 to 110)").
std::string column_title(std::string_view names, std::size_t begin, std::size_t end) {
  bool glued = false;
  const std::string_view word = name_over(names, begin, end, &glued);
  if (!glued || begin >= names.size()) return std::string(word);
  std::string_view own = names.substr(begin, std::min(end, names.size()) - begin);
  while (!own.empty() && own.front() == ' ') own.remove_prefix(1);
  while (!own.empty() && own.back() == ' ') own.remove_suffix(1);
  if (own.empty() || own.find(' ') != std::string_view::npos) return std::string(word);
  return std::string(own) + " (characters " + std::to_string(begin + 1) + " to " +
         std::to_string(end) + ")";
}

// The text with runs of blanks made one and no blank at either end.
std::string collapsed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string non_finite_kind(double value) {
  return std::isnan(value) ? "NaN" : "infinite";
}

}  // namespace

void OutputFile::refuse_non_finite_value(const Form* form, std::span<const FormValue> values,
                                         std::size_t item) const {
  // Each field's columns come from writing the row up to it and through it.
  auto written = [&](std::size_t count) {
    std::string text;
    if (form != nullptr) {
      form->write(text, values.first(count));
    } else {
      append_free(text, values.first(count));
    }
    return text;
  };
  auto columns = [&](std::size_t k) -> std::pair<std::size_t, std::size_t> {
    const std::string before = written(k);
    const std::string through = written(k + 1);
    const auto [before_line, before_breaks] = last_line(before);
    const auto [through_line, through_breaks] = last_line(through);
    if (form == nullptr) {
      return {before_line.size() + (k == 0 ? 0 : 1), through_line.size()};
    }
    return {before_breaks == through_breaks ? before_line.size() : 0, through_line.size()};
  };
  const double value = values[item].real();
  const auto [begin, end] = columns(item);
  const std::string column = column_title(column_names(), begin, end);
  if (column.empty()) {
    refuse_non_finite(last_line(written(item)).first, value);
  }
  // The row is named by its leading integers and texts, each with the name of
  // its column.
  std::string row;
  for (std::size_t k = 0; k < item && values[k].kind() != FormValue::Kind::real; ++k) {
    const auto [b, e] = columns(k);
    const std::string_view name = name_over(column_names(), b, e);
    const std::string value_text = collapsed(last_line(written(k + 1)).first.substr(b));
    if (value_text.empty()) continue;
    if (!row.empty()) row += ", ";
    row += (name.empty() || name == value_text ? "" : std::string(name) + " ") + value_text;
  }
  const long line = next_line() + last_line(written(item + 1)).second;
  throw NonFiniteResult(name_, line,
                        "column " + column + " of the row of " +
                            (row.empty() ? std::string("the result") : row) + " would be " +
                            non_finite_kind(value) + "; no result is written as NaN or infinity");
}

void OutputFile::refuse_non_finite(std::string_view row_before, double value) const {
  const std::string row = collapsed(row_before);
  throw NonFiniteResult(name_, next_line(),
                        "the value after \"" + row.substr(0, 80) + "\" would be " +
                            non_finite_kind(value) + "; no result is written as NaN or infinity");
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
  ++records_;
  after_append();
}

void OutputFile::require_open() const {
  if (file_ == nullptr && !capturing_ && !later_) {
    throw std::logic_error("output file \"" + name_ + "\" is not open");
  }
}

void OutputFile::flush() {
  if (file_ == nullptr) return;
  wait_behind();
  take_behind_failure();
  write_out_now();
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
  // A write that failed before is reported, not dropped with the text.
  wait_behind();
  take_behind_failure();
  if (behind_) behind_->lines = 0;
  keep_spare(taken_);
  taken_bytes_ = 0;
  buffer_.clear();
  lines_flushed_ = 0;
  records_ = 0;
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
