// Adds and products of neighbouring doubles two at a time: the day's
// location values and reach sums go element by element, and two neighbours
// go as one vector operation whose lanes are each the same IEEE operation as
// a lone one.
#pragma once

#include <cstring>

namespace velk {

using DoublePair = double __attribute__((vector_size(16)));

// out[0..1] = a[0..1] + b[0..1], both of a and b read before out is
// written, so out may be a or b.
inline void add_pair(double* out, const double* a, const double* b) {
  DoublePair x;
  DoublePair y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  const DoublePair sum = x + y;
  std::memcpy(out, &sum, sizeof sum);
}

// out[0..1] = a[0..1] * factor, a read before out is written, so out may
// be a.
inline void scale_pair(double* out, const double* a, double factor) {
  DoublePair x;
  std::memcpy(&x, a, sizeof x);
  const DoublePair f = {factor, factor};
  const DoublePair product = x * f;
  std::memcpy(out, &product, sizeof product);
}

}  // namespace velk
