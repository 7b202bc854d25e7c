#include "fileio/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include "fileio/unit_numbers.h"

namespace velk {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Quotes a found value for a message, shortened when long, its bytes that are
// not printable shown escaped.
std::string quoted(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string out = "'";
  if (text.size() > longest) {
    out.append(printable(text.substr(0, longest)));
    out.append("...");
  } else {
    out.append(printable(text));
  }
  out.push_back('\'');
  return out;
}

// Integer: an optional sign and digits, within 32 bits.
bool parse_integer(std::string_view s, std::int32_t& out) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || !std::all_of(s.begin(), s.end(), is_digit)) return false;
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (magnitude > limit) return false;
  out = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                 : static_cast<std::int32_t>(magnitude);
  return true;
}

// Rewrites a real in the input notation ([sign] digits [. digits] [exponent],
// the exponent E, e, D or d with an optional sign, or a sign alone, followed
// by digits) into the notation from_chars reads. Without a decimal point the
// last implied_decimals digits are decimals. False when s is not such a real.
bool normalize_real(std::string_view s, int implied_decimals, std::string& out) {
  out.clear();
  std::size_t p = 0;
  const std::size_t n = s.size();
  if (p < n && (s[p] == '+' || s[p] == '-')) {
    if (s[p] == '-') out.push_back('-');
    ++p;
  }
  std::size_t digits = 0;
  while (p < n && is_digit(s[p])) out.push_back(s[p++]), ++digits;
  bool point = false;
  if (p < n && s[p] == '.') {
    point = true;
    out.push_back(s[p++]);
    while (p < n && is_digit(s[p])) out.push_back(s[p++]), ++digits;
  }
  if (digits == 0) return false;
  long exponent = 0;
  if (p < n) {
    char c = s[p];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      ++p;
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool negative = false;
    if (p < n && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    if (p == n) return false;
    // Saturates far beyond the range of a double, keeping the sign.
    constexpr long saturation = 1000000;
    for (; p < n; ++p) {
      if (!is_digit(s[p])) return false;
      exponent = std::min(saturation, exponent * 10 + (s[p] - '0'));
    }
    if (negative) exponent = -exponent;
  }
  if (!point && implied_decimals > 0) exponent -= implied_decimals;
  if (exponent != 0) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, exponent);
    out.push_back('e');
    out.append(buffer, result.ptr);
  }
  return true;
}

// Converts a normalized real. A value beyond the range of T is unreadable; one
// too small for T reads as 0 (or the nearest subnormal).
template <class T>
bool convert_real(const std::string& text, T& out) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range) {
    errno = 0;
    if constexpr (std::is_same_v<T, float>) {
      value = std::strtof(text.c_str(), nullptr);
    } else {
      value = std::strtod(text.c_str(), nullptr);
    }
    if (std::isinf(value)) return false;
  } else if (ec != std::errc() || ptr != end) {
    return false;
  }
  out = value;
  return true;
}

// Powers of ten that a double holds exactly (a float holds those up to 1e10).
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

enum class PlainDecimal {
  value,  // read: out holds the value
  blank,  // nothing but blanks
  other,  // anything else: left to the general conversion
};

// The common case of a real without an exponent: [sign] digits [. digits],
// blanks (and tabs) anywhere between when skip_blanks. When its digits form
// an integer that T holds exactly and the power of ten of its decimals is
// exact in T too, one division gives the correctly rounded value, the value
// from_chars gives for the normalised text. Anything else (an exponent, more
// digits, a faulty text) is left to parse_real, which also words the errors.
template <class T>
PlainDecimal read_plain_decimal(std::string_view s, int implied_decimals, bool skip_blanks,
                                T& out) {
  constexpr std::uint64_t exact_mantissa = std::uint64_t{1}
                                           << std::numeric_limits<T>::digits;  // 2^53 or 2^24
  constexpr int exact_power = std::is_same_v<T, float> ? 10 : 22;
  std::size_t p = 0;
  const std::size_t n = s.size();
  if (skip_blanks) {
    while (p < n && is_blank(s[p])) ++p;
  }
  if (p == n) return PlainDecimal::blank;
  bool negative = false;
  if (s[p] == '+' || s[p] == '-') {
    negative = s[p] == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; p < n; ++p) {
    const char c = s[p];
    if (is_digit(c)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (mantissa > exact_mantissa) return PlainDecimal::other;
      ++digits;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!(skip_blanks && is_blank(c))) {
      return PlainDecimal::other;
    }
  }
  if (digits == 0) return PlainDecimal::other;
  if (!point && implied_decimals > 0) decimals = implied_decimals;
  if (decimals > exact_power) return PlainDecimal::other;
  T value = static_cast<T>(mantissa);
  if (decimals > 0) value = value / static_cast<T>(exact_powers_of_ten[decimals]);
  out = negative ? -value : value;
  return PlainDecimal::value;
}

}  // namespace

bool detail::read_short_decimal(std::string_view field, int implied_decimals, double& out) {
  if (field.size() > short_decimal_width) return false;
  const char* p = field.data();
  const char* const end = p + field.size();
  while (p != end && *p == ' ') ++p;
  if (p == end) {
    out = 0;
    return true;
  }
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const char* const digits_from = p;
  const char* point = nullptr;
  std::uint64_t mantissa = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
      continue;
    }
    if (*p != '.' || point != nullptr) return false;
    point = p;
  }
  if (end - digits_from == (point != nullptr ? 1 : 0)) return false;  // no digit
  const long decimals = point != nullptr ? end - point - 1 : std::max(implied_decimals, 0);
  if (decimals > 22) return false;
  // As in read_plain_decimal: an exact integer over an exact power of ten.
  double value = static_cast<double>(mantissa);
  if (decimals > 0) value = value / exact_powers_of_ten[decimals];
  out = negative ? -value : value;
  return true;
}

namespace {

template <class T>
bool parse_real(std::string_view s, int implied_decimals, std::string& scratch, T& out) {
  switch (read_plain_decimal(s, implied_decimals, false, out)) {
    case PlainDecimal::value:
      return true;
    case PlainDecimal::blank:
    case PlainDecimal::other:
      break;
  }
  return normalize_real(s, implied_decimals, scratch) && convert_real(scratch, out);
}

const char* kind_description(ListItem::Kind kind) {
  switch (kind) {
    case ListItem::Kind::integer:
      return "an integer value";
    case ListItem::Kind::real:
    case ListItem::Kind::single:
      return "a real value";
    case ListItem::Kind::text:
    case ListItem::Kind::string:
      return "a text";
  }
  return "a value";
}

}  // namespace

// ---------------------------------------------------------------------------
// FixedLine

FixedLine::FixedLine(std::string text, std::string file, long line)
    : text_(std::move(text)),
      file_(std::move(file)),
      line_(line),
      tab_column_(shifting_tab_column(text_)) {}

int FixedLine::shifting_tab_column(std::string_view text) {
  const void* tab = std::memchr(text.data(), '\t', text.size());
  if (tab == nullptr) return 0;
  const auto at = static_cast<std::size_t>(static_cast<const char*>(tab) - text.data());
  const std::size_t last = text.find_last_not_of(" \t");
  if (last == std::string_view::npos || last < at) return 0;
  return static_cast<int>(at) + 1;
}

void FixedLine::fail_tab() const {
  throw TabInFixedColumns(file_, line_,
                          "column " + std::to_string(tab_column_) +
                              " holds a tab: a fixed-column line needs blanks (a tab counts as one "
                              "column and shifts the fields after it)");
}

std::string_view FixedLine::field(int width) {
  const int first = column_;
  check_tab(first, width);
  column_ += std::max(width, 0);
  const std::size_t start = static_cast<std::size_t>(first - 1);
  if (width <= 0 || start >= text_.size()) return {};
  return std::string_view(text_).substr(start, static_cast<std::size_t>(width));
}

bool FixedLine::compact(std::string_view raw) {
  scratch_.clear();
  for (char c : raw) {
    if (!is_blank(c)) scratch_.push_back(c);
  }
  return !scratch_.empty();
}

void FixedLine::fail_field(int first_column, int width, char code, int decimals,
                           std::string_view raw) const {
  std::string what = "columns " + std::to_string(first_column) + "-" +
                     std::to_string(first_column + width - 1) + " (" + code + std::to_string(width);
  if (code == 'F') what += "." + std::to_string(decimals);
  what += "): expected ";
  what += code == 'I' ? "an integer value" : "a real value";
  what += ", found " + quoted(raw);
  throw FileLayerError(file_, line_, what);
}

std::int32_t FixedLine::i(int width) {
  const int first = column_;
  const std::string_view raw = field(width);
  if (!compact(raw)) return 0;
  std::int32_t value = 0;
  if (!parse_integer(scratch_, value)) fail_field(first, width, 'I', 0, raw);
  return value;
}

double FixedLine::f(int width, int decimals) {
  const int first = column_;
  check_tab(first, width);
  // A short field wholly on the line mostly takes the quick reading.
  if (width > 0 && static_cast<std::size_t>(width) <= detail::short_decimal_width &&
      static_cast<std::size_t>(first - 1 + width) <= text_.size()) {
    double quick = 0;
    if (detail::read_short_decimal(
            std::string_view(text_.data() + (first - 1), static_cast<std::size_t>(width)), decimals,
            quick)) {
      column_ += width;
      return quick;
    }
  }
  return f_general(width, decimals);
}

double FixedLine::f_general(int width, int decimals) {
  const int first = column_;
  const std::string_view raw = field(width);
  double value = 0;
  switch (read_plain_decimal(raw, decimals, true, value)) {
    case PlainDecimal::value:
      return value;
    case PlainDecimal::blank:
      return 0;
    case PlainDecimal::other:
      break;
  }
  if (!compact(raw)) return 0;
  if (!parse_real(scratch_, decimals, number_, value)) fail_field(first, width, 'F', decimals, raw);
  return value;
}

std::string FixedLine::a(int width) {
  std::string out(field(width));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

FixedLine& FixedLine::x(int n) {
  column_ += std::max(n, 0);
  return *this;
}

FixedLine& FixedLine::t(int column) {
  column_ = std::max(column, 1);
  return *this;
}

// ---------------------------------------------------------------------------
// InputFile

InputFile InputFile::open(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return InputFile(name, std::string(), false);
    throw FileLayerError(name, 0, std::string("cannot open the file: ") + std::strerror(errno));
  }
  // Read straight into the contents, sized by the file's size when it has
  // one; a file that grows or has no size (a pipe) is read on to its end.
  std::string contents;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    contents.resize(static_cast<std::size_t>(info.st_size));
  }
  std::size_t size = 0;
  int error = 0;
  for (;;) {
    ssize_t got = 0;
    if (size < contents.size()) {
      got = ::read(fd, contents.data() + size, contents.size() - size);
      if (got > 0) size += static_cast<std::size_t>(got);
    } else {
      // Past the size: the end of the file, or more to append.
      char more[4096];
      got = ::read(fd, more, sizeof more);
      if (got > 0) {
        contents.append(more, static_cast<std::size_t>(got));
        size += static_cast<std::size_t>(got);
      }
    }
    if (got > 0) continue;
    if (got == 0) break;
    if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  ::close(fd);
  if (error != 0) {
    throw FileLayerError(name, 0, std::string("cannot read the file: ") + std::strerror(error));
  }
  contents.resize(size);
  return InputFile(name, std::move(contents), true);
}

InputFile::InputFile(std::string name, std::string contents, bool exists)
    : name_(std::move(name)), exists_(exists) {
  if (!exists_) return;
  data_ = std::move(contents);
  if (data_.size() > max_bytes) {
    throw FileLayerError(name_, 0,
                         "the file holds " + std::to_string(data_.size()) +
                             " bytes, more than an input file may (" + std::to_string(max_bytes) +
                             ")");
  }
  // Room for lines of 32 characters on average, so that the table of an
  // input file (most lines are longer) is not grown line by line.
  lines_.reserve(data_.size() / 32 + 1);
  std::size_t begin = 0;
  while (begin < data_.size()) {
    std::size_t end = data_.find('\n', begin);
    const std::size_t next = end == std::string::npos ? data_.size() : end + 1;
    if (end == std::string::npos) end = data_.size();
    std::size_t size = end - begin;
    if (size > 0 && data_[begin + size - 1] == '\r') --size;
    lines_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(size)});
    begin = next;
  }
  // Files of long lines reserved more than they took; weather files stay open.
  lines_.shrink_to_fit();
}

void InputFile::fail(const std::string& what) const {
  throw FileLayerError(name_, line_number(), what);
}

void InputFile::fail_end_of_file(std::string_view expected) const {
  if (!exists_) {
    if (!named_in_.empty()) throw MissingInputFile(named_in_, named_line_, name_);
    throw FileLayerError(name_, 0, "file is missing");
  }
  // The line that was to be read is the one after the last.
  std::string what = "unexpected end of file";
  if (!expected.empty()) {
    what += "; expected ";
    what += expected;
  }
  if (!count_note_.empty()) what += " (" + count_note_ + ")";
  throw FileLayerError(name_, line_number() + 1, what);
}

std::string InputFile::read_line() {
  if (at_end()) fail_end_of_file("a line");
  return std::string(line(next_++));
}

bool InputFile::read_line(std::string& out) {
  if (at_end()) return false;
  out.assign(line(next_++));
  return true;
}

void InputFile::skip_lines(int count) {
  for (int k = 0; k < count; ++k) {
    if (at_end()) fail_end_of_file("a line");
    ++next_;
  }
}

FixedLine InputFile::read_fixed() {
  if (at_end()) fail_end_of_file("a line");
  const std::string_view text = line(next_++);
  return FixedLine(std::string(text), name_, line_number());
}

bool InputFile::read_fixed(FixedLine& out) {
  if (at_end()) return false;
  out.text_.assign(line(next_++));
  if (out.file_ != name_) out.file_ = name_;
  out.line_ = line_number();
  out.column_ = 1;
  out.tab_column_ = FixedLine::shifting_tab_column(out.text_);
  return true;
}

void InputFile::backspace() {
  if (next_ > 0) --next_;
}

void InputFile::rewind() {
  next_ = 0;
}

void InputFile::read_list(std::initializer_list<ListItem> items) {
  list_read(std::span<const ListItem>(items.begin(), items.size()), true);
}

void InputFile::read_list(std::span<const ListItem> items) {
  list_read(items, true);
}

ReadStatus InputFile::try_read_list(std::initializer_list<ListItem> items) {
  return list_read(std::span<const ListItem>(items.begin(), items.size()), false);
}

ReadStatus InputFile::try_read_list(std::span<const ListItem> items) {
  return list_read(items, false);
}

double InputFile::read_real() {
  double value = 0;
  read_list({value});
  return value;
}

std::int32_t InputFile::read_integer() {
  std::int32_t value = 0;
  read_list({value});
  return value;
}

// The list-directed scanner. A value token is a quoted text, or characters up
// to a blank, tab, comma or slash, optionally preceded by a repeat count "r*";
// "r*" alone stands for r null values. A comma right after another comma (or
// at the start of the read) is a null value: its item keeps its value.
ReadStatus InputFile::list_read(std::span<const ListItem> items, bool strict) {
  if (items.empty()) {
    if (at_end()) {
      if (strict) fail_end_of_file("a line");
      return ReadStatus::end_of_file;
    }
    ++next_;
    return ReadStatus::ok;
  }

  std::size_t item = 0;
  std::string_view text;
  std::size_t pos = 0;
  bool have_line = false;
  bool comma_pending = true;  // a comma here would stand for a null value

  auto unreadable = [&](std::string_view found, const char* expected) {
    if (strict) fail(std::string("expected ") + expected + ", found " + quoted(found));
    return ReadStatus::unreadable;
  };

  while (item < items.size()) {
    if (!have_line || pos >= text.size()) {
      if (at_end()) {
        if (strict) fail_end_of_file(kind_description(items[item].kind()));
        return ReadStatus::end_of_file;
      }
      text = line(next_++);
      pos = 0;
      have_line = true;
      continue;
    }
    const char c = text[pos];
    if (is_blank(c)) {
      // The blanks before a value (most lines indent it) in one go.
      do {
        ++pos;
      } while (pos < text.size() && is_blank(text[pos]));
      continue;
    }
    if (c == ',') {
      ++pos;
      if (comma_pending) ++item;  // null value
      comma_pending = true;
      continue;
    }
    if (c == '/') return ReadStatus::ok;

    // A value, possibly with a repeat count.
    const std::size_t token_begin = pos;
    std::size_t repeat = 1;
    {
      std::size_t p = pos;
      while (p < text.size() && is_digit(text[p])) ++p;
      if (p > pos && p < text.size() && text[p] == '*') {
        std::uint64_t count = 0;
        auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + p, count);
        if (ec == std::errc::result_out_of_range) count = std::numeric_limits<std::uint64_t>::max();
        (void)ptr;
        if (count == 0) {
          return unreadable(text.substr(token_begin, p + 1 - token_begin),
                            "a repeat count above 0");
        }
        repeat = static_cast<std::size_t>(std::min<std::uint64_t>(count, items.size()));
        pos = p + 1;
      }
    }

    const bool null_value =
        pos >= text.size() || is_blank(text[pos]) || text[pos] == ',' || text[pos] == '/';
    std::string_view value;
    bool quoted_text = false;
    if (null_value) {
      // "r*": r items keep their values.
    } else if (text[pos] == '\'' || text[pos] == '"') {
      // A quoted text; a doubled quote stands for one. It ends at its closing
      // quote, or at the end of the line when it has none.
      const char quote = text[pos];
      quoted_text = true;
      scratch_.clear();
      std::size_t p = pos + 1;
      while (p < text.size()) {
        if (text[p] == quote) {
          if (p + 1 < text.size() && text[p + 1] == quote) {
            scratch_.push_back(quote);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        scratch_.push_back(text[p++]);
      }
      if (p < text.size() && !is_blank(text[p]) && text[p] != ',' && text[p] != '/') {
        std::size_t end = p;
        while (end < text.size() && !is_blank(text[end]) && text[end] != ',' && text[end] != '/')
          ++end;
        return unreadable(text.substr(token_begin, end - token_begin),
                          "a blank, comma or slash after the quoted text");
      }
      value = scratch_;
      pos = p;
    } else {
      std::size_t p = pos;
      while (p < text.size() && !is_blank(text[p]) && text[p] != ',' && text[p] != '/') ++p;
      value = text.substr(pos, p - pos);
      pos = p;
    }
    comma_pending = false;

    const std::string_view token = text.substr(token_begin, pos - token_begin);
    for (std::size_t k = 0; k < repeat && item < items.size(); ++k, ++item) {
      if (null_value) continue;
      const ListItem& target = items[item];
      switch (target.kind()) {
        case ListItem::Kind::integer: {
          std::int32_t v = 0;
          if (quoted_text || !parse_integer(value, v))
            return unreadable(token, kind_description(target.kind()));
          *static_cast<std::int32_t*>(target.target()) = v;
          break;
        }
        case ListItem::Kind::real: {
          double v = 0;
          // A quoted text is copied to scratch_; numbers are never quoted.
          if (quoted_text || !parse_real(value, 0, scratch_, v))
            return unreadable(token, kind_description(target.kind()));
          *static_cast<double*>(target.target()) = v;
          break;
        }
        case ListItem::Kind::single: {
          float v = 0;
          if (quoted_text || !parse_real(value, 0, scratch_, v))
            return unreadable(token, kind_description(target.kind()));
          *static_cast<float*>(target.target()) = v;
          break;
        }
        case ListItem::Kind::text: {
          char* chars = static_cast<char*>(target.target());
          const std::size_t n = std::min(value.size(), target.width());
          std::memcpy(chars, value.data(), n);
          std::memset(chars + n, ' ', target.width() - n);
          break;
        }
        case ListItem::Kind::string:
          static_cast<std::string*>(target.target())->assign(value);
          break;
      }
    }
  }
  return ReadStatus::ok;
}

// ---------------------------------------------------------------------------

namespace {

std::string_view without_edge_blanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  return name;
}

}  // namespace

void refuse_shifting_tab(const std::string& text, const std::string& file, long line, int width) {
  if (text.find('\t') == std::string::npos) return;
  FixedLine(text, file, line).a(width);
}

void check_plain_output_name(std::string_view name, const std::string& read_from, long line) {
  const std::string_view shown = without_edge_blanks(name);
  // A blank inside a name is most often two fields read as one (a line
  // missing before it).
  if (shown.find_first_of("/\\ \t") == std::string_view::npos) return;
  throw FileLayerError(
      read_from, line,
      "file name '" + std::string(shown) + "' must be a plain name in the working directory");
}

void check_plain_file_name(std::string_view name, const std::string& read_from, long line) {
  check_plain_output_name(name, read_from, line);
  const std::string_view shown = without_edge_blanks(name);
  if (!is_result_file_name(shown)) return;
  throw FileLayerError(
      read_from, line,
      "file '" + std::string(shown) + "' is an output file of this run and cannot be read");
}

}  // namespace velk
