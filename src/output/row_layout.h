// A result row laid out in place in a character buffer: each field goes
// through the in-place writer of its edit item, and where that refuses the
// value, through the edit helper a form would call, which writes the same
// width. The buffer is sized for the row once, so no field grows a string.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fileio/form.h"

namespace velk {

class RowLayout {
 public:
  // Lays out a row of exactly `length` characters (its line end included)
  // in line, which is replaced.
  RowLayout(std::string& line, std::size_t length) : line_(line) {
    line_.resize(length);
    f_ = line_.data();
    end_ = f_ + length;
  }

  void text(std::string_view t) {
    assert(static_cast<std::size_t>(end_ - f_) >= t.size());
    f_ = std::copy(t.begin(), t.end(), f_);
  }
  void blanks(int n) {
    assert(end_ - f_ >= n);
    f_ = std::fill_n(f_, n, ' ');
  }
  // Iw.
  void integer(std::int64_t value, int width) {
    assert(end_ - f_ >= width);
    if (!write_plain_integer(f_, value, width)) {
      put_field([&](std::string& t) { append_integer(t, value, width); });
    }
    f_ += width;
  }
  // Ew.d.
  void exponent(double value, int width, int decimals) {
    assert(end_ - f_ >= width);
    if (!write_plain_exponent(f_, value, width, decimals)) {
      put_field([&](std::string& t) { append_exponent(t, value, width, decimals); });
    }
    f_ += width;
  }
  // The line end; the row must have taken its whole length.
  void end_line() {
    *f_++ = '\n';
    assert(f_ == end_);
  }

 private:
  template <class Append>
  void put_field(Append&& append) {
    thread_local std::string field;
    field.clear();
    append(field);
    std::memcpy(f_, field.data(), field.size());
  }

  std::string& line_;
  char* f_;
  char* end_;
};

}  // namespace velk
