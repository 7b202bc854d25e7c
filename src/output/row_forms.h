// Row forms whose value part depends on how many values a row carries: the
// form is built for that count, parsed once and reused while the count
// stays the same (a run uses one count per row kind).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fileio/form.h"

namespace velk {

class CountedForm {
 public:
  // `build(n)` gives the text of the form for n values.
  using Builder = std::string (*)(int n);
  explicit CountedForm(Builder build) : build_(build) {}
  const Form& for_count(int n) {
    if (!form_ || n != count_) {
      form_.emplace(build_(n));
      count_ = n;
    }
    return *form_;
  }

 private:
  Builder build_;
  std::optional<Form> form_;
  int count_ = -1;
};

// Joins the edit items of positions 1..n, edit(p) giving the item of p.
template <typename Edit>
std::string join_value_items(int n, Edit edit) {
  std::string items;
  for (int p = 1; p <= n; ++p) {
    items += ',';
    items += edit(p);
  }
  return items;
}

}  // namespace velk
