// The fixed-width text type of names, labels and text fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velk {

// Blank-padded text of exactly N characters.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars;

  constexpr FixedText() { chars.fill(' '); }
  FixedText(std::string_view text) { assign(text); }  // NOLINT: implicit by design

  // Copies the first N characters of text, padding with blanks.
  void assign(std::string_view text) {
    chars.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), chars.begin());
  }
  void clear() { chars.fill(' '); }
  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return {chars.data(), N}; }
  std::string str() const { return std::string(view()); }
  // The text without trailing blanks.
  std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && chars[n - 1] == ' ') --n;
    return {chars.data(), n};
  }
  bool is_blank() const { return trimmed().empty(); }
  char& operator[](std::size_t i) { return chars[i]; }
  char operator[](std::size_t i) const { return chars[i]; }
  friend bool operator==(const FixedText&, const FixedText&) = default;
};

}  // namespace velk
