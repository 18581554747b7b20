#pragma once
// The vector types that the text conversions can run over, as a list for typed tests: the plain
// structs, which any machine runs, and this build's own (SSE2 on x86-64, NEON on arm64).

#include <gtest/gtest.h>

#include <string>

#include "util/vector.h"

namespace msgscan {

using EachLanes = testing::Types<simd::ScalarLanes, simd::NativeLanes>;

struct LanesName {
  template <class Lanes>
  static std::string GetName(int index) {
    if (index == 0) return "scalar";
    return MSGSCAN_NATIVE_LANES ? "native" : "native_is_scalar";
  }
};

}  // namespace msgscan
