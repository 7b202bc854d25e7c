// The helper that marks a single-precision constant.
#pragma once

namespace velk {

// A single-precision constant widened to double: single(0.8f) is 0.800000011920929.
constexpr double single(float value) { return static_cast<double>(value); }

}  // namespace velk
