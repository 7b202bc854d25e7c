// A result row laid out in place in a character buffer: each field goes
// through the in-place writer of its edit item, and where that refuses the
// value, through the edit helper a form would call, which writes the same
// width. The buffer is sized for the row once, so no field grows a string.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fileio/form.h"

namespace velk {

class RowLayout {
 public:
  // Lays out exactly `length` characters (a line end among them) at the end
  // of line.
  RowLayout(std::string& line, std::size_t length) : line_(line) {
    const std::size_t at = line_.size();
    line_.resize(at + length);
    f_ = line_.data() + at;
    end_ = f_ + length;
  }

  void text(std::string_view t) {
    assert(static_cast<std::size_t>(end_ - f_) >= t.size());
    f_ = std::copy(t.begin(), t.end(), f_);
  }
  // Aw: the text's first w characters, or the text after blanks.
  void text(std::string_view t, int width) {
    const auto w = static_cast<std::size_t>(width);
    assert(static_cast<std::size_t>(end_ - f_) >= w);
    if (t.size() >= w) {
      f_ = std::copy_n(t.begin(), w, f_);
    } else {
      f_ = std::fill_n(f_, w - t.size(), ' ');
      f_ = std::copy(t.begin(), t.end(), f_);
    }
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
      note_refused(value);
      put_field([&](std::string& t) { append_exponent(t, value, width, decimals); });
    }
    f_ += width;
  }
  // Ew.d (Fw.d) of values[0, count) side by side.
  void exponents(const double* values, int count, int width, int decimals) {
    fields(
        values, count, width, decimals,
        [](char* f, const double* v, int n, int w, int d) {
          return write_plain_exponent_run(f, v, n, w, d);
        },
        [](std::string& t, double v, int w, int d) { append_exponent(t, v, w, d); });
  }
  void fixeds(const double* values, int count, int width, int decimals) {
    fields(
        values, count, width, decimals,
        [](char* f, const double* v, int n, int w, int d) {
          return write_plain_fixed_run(f, v, n, w, d);
        },
        [](std::string& t, double v, int w, int d) { append_fixed(t, v, w, d); });
  }
  // The date as I2,1X,I2,1X,I4,1X: month, day of the month, year.
  void date(int month, int day, int year) {
    integer(month, 2);
    blanks(1);
    integer(day, 2);
    blanks(1);
    integer(year, 4);
    blanks(1);
  }
  // The line end; the row must have taken its whole length.
  void end_line() {
    *f_++ = '\n';
    finish();
  }
  // The end of a part without a line end.
  void finish() const { assert(f_ == end_); }
  // True when every real value laid out so far was finite. The in-place
  // writers refuse NaN and the infinities, so only a refused value is
  // looked at: a row needs no separate pass over its values to find out.
  bool all_finite() const { return all_finite_; }

 private:
  // Values side by side through the in-place run writer, each value it
  // refuses through the edit helper.
  template <class Run, class Append>
  void fields(const double* values, int count, int width, int decimals, Run run, Append append) {
    assert(end_ - f_ >= static_cast<std::ptrdiff_t>(count) * width);
    while (count > 0) {
      const int written = run(f_, values, count, width, decimals);
      f_ += static_cast<std::ptrdiff_t>(written) * width;
      if (written == count) return;
      const double value = values[written];
      note_refused(value);
      put_field([&](std::string& t) { append(t, value, width, decimals); });
      f_ += width;
      values += written + 1;
      count -= written + 1;
    }
  }
  void note_refused(double value) {
    if (!std::isfinite(value)) all_finite_ = false;
  }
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
  bool all_finite_ = true;
};

}  // namespace velk
