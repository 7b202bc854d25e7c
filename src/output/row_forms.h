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

// Joins the edit items of positions 1..n, edit(p) giving the item of p, each
// preceded by a comma; a run of equal items is written once with its repeat
// count ("66F10.3", "2(1X,E10.5)").
template <typename Edit>
std::string join_value_items(int n, Edit edit) {
  std::string items;
  int p = 1;
  while (p <= n) {
    const std::string_view item = edit(p);
    int run = 1;
    while (p + run <= n && edit(p + run) == item) ++run;
    items += ',';
    if (run == 1) {
      items += item;
    } else if (item.find(',') != std::string_view::npos) {
      items += std::to_string(run) + "(" + std::string(item) + ")";
    } else {
      items += std::to_string(run) + std::string(item);
    }
    p += run;
  }
  return items;
}

}  // namespace velk
