// Output forms in the fixed-column notation: Iw, Iw.m, Fw.d, Ew.d, Aw, A, nX,
// Tn, /, quoted literals, repeat counts and parenthesised groups. A form is
// parsed once and reused for every row it writes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_text.h"

namespace velk {

// One value written through a form: an integer, a real or a text.
class FormValue {
 public:
  enum class Kind { integer, real, text };
  FormValue(int v) : kind_(Kind::integer), i_(v) {}            // NOLINT
  FormValue(long v) : kind_(Kind::integer), i_(v) {}           // NOLINT
  FormValue(long long v) : kind_(Kind::integer), i_(v) {}      // NOLINT
  FormValue(double v) : kind_(Kind::real), r_(v) {}            // NOLINT
  FormValue(float v) : kind_(Kind::real), r_(v) {}             // NOLINT
  FormValue(std::string_view v) : kind_(Kind::text), s_(v) {}  // NOLINT
  FormValue(const char* v) : kind_(Kind::text), s_(v) {}       // NOLINT
  FormValue(const std::string& v) : kind_(Kind::text), s_(v) {}  // NOLINT
  template <std::size_t N>
  FormValue(const FixedText<N>& v) : kind_(Kind::text), s_(v.view()) {}  // NOLINT

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return i_; }
  double real() const { return r_; }
  std::string_view text() const { return s_; }

 private:
  Kind kind_;
  std::int64_t i_ = 0;
  double r_ = 0;
  std::string_view s_;
};

// A parsed form. Construction throws std::invalid_argument on a malformed
// form (a programming error, never input-driven).
class Form {
 public:
  explicit Form(std::string_view text);
  const std::string& text() const { return text_; }

  // Appends the values written through the form to out: one or more lines,
  // each ended by '\n'. Output stops at the first value item that has no value
  // left (literals, blanks and line ends before it are written; a tab only
  // moves the position, its blanks appear before a later character); when the
  // values outlast the form, writing goes on on a new line from the last
  // parenthesised group (from the start when the form has none). A value that
  // does not fit its field prints as w asterisks.
  void write(std::string& out, std::span<const FormValue> values) const;
  void write(std::string& out, std::initializer_list<FormValue> values) const {
    write(out, std::span<const FormValue>(values.begin(), values.size()));
  }
  std::string format(std::initializer_list<FormValue> values) const {
    std::string s;
    write(s, values);
    return s;
  }

  struct Item;  // parsed representation, defined in form.cpp

 private:
  std::string text_;
  std::shared_ptr<const std::vector<Item>> items_;
  std::size_t reversion_ = 0;  // first item of the last top-level group, or 0
  bool has_value_items_ = false;
  bool reversion_has_value_items_ = false;
};

// Single edit descriptors, for code that builds a row item by item. Each
// appends exactly width characters (asterisks when the value does not fit).
// Numeric widths and digit counts above 255 throw std::invalid_argument.
void append_integer(std::string& out, std::int64_t value, int width, int min_digits = 0);  // Iw.m
void append_fixed(std::string& out, double value, int width, int decimals);              // Fw.d
void append_exponent(std::string& out, double value, int width, int decimals);           // Ew.d
void append_text(std::string& out, std::string_view text, int width);                    // Aw
// Writes Iw of value into out[0, width), exactly as append_integer would, when
// its digits and sign fit the field (w at most 24); returns false and writes
// nothing otherwise. For rows laid out in a character buffer.
bool write_plain_integer(char* out, std::int64_t value, int width);
// Writes Fw.d of value into out[0, width), exactly as append_fixed would, when
// the value takes the plain layout (finite, away from a rounding tie, its
// digits fitting with the zero before the point; w at most 24); returns false
// and writes nothing otherwise. For rows laid out in a character buffer.
bool write_plain_fixed(char* out, double value, int width, int decimals);
// The same for Ew.d: writes into out[0, width) exactly what append_exponent
// would when the value is finite, its digits round away from a tie and the
// field holds them; returns false and writes nothing otherwise.
bool write_plain_exponent(char* out, double value, int width, int decimals);
// Runs of such fields side by side: Fw.d (Ew.d) of values[0, count) from
// out, each as write_plain_fixed (write_plain_exponent) writes it, up to the
// first value that takes no plain layout; returns how many were written.
int write_plain_fixed_run(char* out, const double* values, int count, int width, int decimals);
int write_plain_exponent_run(char* out, const double* values, int count, int width, int decimals);

// A free-form line, ended by '\n': a leading blank, then each value in its
// default width, separated by blanks. Integers are right-justified in 12
// columns (wider when they need it). Reals are right-justified in 25 columns
// with 17 significant digits: fixed notation when 0.1 <= |x| < 1e8 after
// rounding (0.50000000000000000, 12.500000000000000), otherwise one digit, a
// point, 16 digits and a three-digit exponent (1.0000000000000000E-002); 0 is
// 0.0000000000000000. Texts are written as they are.
void append_free(std::string& out, std::span<const FormValue> values);
inline std::string free_line(std::initializer_list<FormValue> values) {
  std::string s;
  append_free(s, std::span<const FormValue>(values.begin(), values.size()));
  return s;
}

}  // namespace velk
