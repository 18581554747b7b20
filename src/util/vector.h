#pragma once
// The vector types that the byte search and the text conversions are written over, one set per
// instruction set: x86-64 (SSE2, AVX2; util/vector_x86.h), arm64 (NEON; util/vector_neon.h),
// WebAssembly (SIMD128; util/vector_wasm.h) and any processor (util/vector_portable.h). Code written once over these types runs on each.
//
// Byte vectors hold V::size byte lanes. Every one offers what the byte search needs:
//   splat(byte), load(p) (unaligned; reads exactly [p, p + size)), eq(x, y) (lanes where x and y
//   are equal), x | y, and x.movemask(), a LaneMask telling whether any lane is marked and which
//   is the lowest. V::Narrower names the next smaller type, used for inputs shorter than V::size,
//   or void when only a byte loop remains below it.
// The sixteen-lane ones (Sse2, Neon, Simd128, ScalarBytes) offer as well, for the text conversions:
//   x & y; x - y (wrapping); min(x, y) (unsigned); greater_signed(x, y) (lanes where x > y, both
//   read as signed bytes); x.sum() (the lanes added as unsigned bytes); x.any_high_bit() (a lane
//   of 0x80 or more); x.bitmask() (bit i set for marked lane i; lanes must be all ones or zero);
//   x.store(p) (writes [p, p + 16)) and x.store_low_half(p) (writes the first eight lanes);
//   x.widen_low() and x.widen_high() (the first or last eight lanes as 16-bit lanes, V::Units).
// Unit vectors (Sse2Units, NeonUnits, Simd128Units, ScalarUnits) hold eight 16-bit lanes: splat(value),
// load(p) and store(p) (unaligned, [p, p + 8)), eq, &, |, min (unsigned), x.nonzero() (a lane
// not zero), and U::narrow(low, high) and U::narrow_marks(low, high), the sixteen lanes of two
// unit vectors as one byte vector (U::Bytes): narrow for lanes of at most 0xFF, narrow_marks for
// comparison results (all ones or zero).
//
// Lanes are compared as raw bytes unless an operation says otherwise: eq never widens a lane to a
// signed integer.
//
// Lanes, the pair of a byte vector and a unit vector of the same width, is what the text
// conversions are written over: NativeLanes is this build's (SSE2 on x86-64, NEON on arm64,
// SIMD128 on WebAssembly, the plain structs elsewhere), ScalarLanes the plain structs everywhere, so that tests on any machine
// can run both.

#include "util/vector_portable.h"

#if defined(__x86_64__)
#include "util/vector_x86.h"
#elif defined(__aarch64__)
#include "util/vector_neon.h"
#elif defined(__wasm_simd128__)
#include "util/vector_wasm.h"
#endif

namespace msgscan::simd {

template <class ByteVector, class UnitVector>
struct Lanes {
  using Bytes = ByteVector;
  using Units = UnitVector;
};

using ScalarLanes = Lanes<ScalarBytes, ScalarUnits>;

#if defined(__x86_64__)
// The widest byte vector every processor of the family has.
using Baseline = Sse2;
using NativeLanes = Lanes<Sse2, Sse2Units>;
#define MSGSCAN_NATIVE_LANES 1
#elif defined(__aarch64__)
using Baseline = Neon;
using NativeLanes = Lanes<Neon, NeonUnits>;
#define MSGSCAN_NATIVE_LANES 1
#elif defined(__wasm_simd128__)
using Baseline = Simd128;
using NativeLanes = Lanes<Simd128, Simd128Units>;
#define MSGSCAN_NATIVE_LANES 1
#else
using Baseline = Swar64;
using NativeLanes = ScalarLanes;
#define MSGSCAN_NATIVE_LANES 0
#endif

}  // namespace msgscan::simd
