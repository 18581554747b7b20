#pragma once
// First occurrence of any of two or three needle bytes in [start, end).
//
// Contract: returns the location of the first byte in the range that equals a needle, or nullptr
// when none does. Never reads a byte outside [start, end); callers' buffers carry no padding.
// start <= end; an empty range finds nothing.
//
// The public functions pick the widest back end the CPU has, once. The back ends are exposed so
// that tests can hold each one against a plain loop.

namespace msgscan {

const char* find_first_of(const char* start, const char* end, char a, char b) noexcept;
const char* find_first_of(const char* start, const char* end, char a, char b, char c) noexcept;

namespace byte_search {

// One back end: its name and its two searches, with the contract above.
struct Backend {
  const char* name;
  const char* (*find2)(const char* start, const char* end, char a, char b) noexcept;
  const char* (*find3)(const char* start, const char* end, char a, char b, char c) noexcept;
};

// Every back end that this build has and this CPU can run, the portable one first.
// The span lives as long as the process.
struct BackendList {
  const Backend* begin;
  const Backend* end;
};
BackendList available_backends() noexcept;

}  // namespace byte_search
}  // namespace msgscan
