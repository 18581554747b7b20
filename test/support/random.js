'use strict';
// A seeded xorshift32 generator of numbers in [0, 1), for tests, drills and benchmarks whose
// random inputs must be the same on every run of a seed.

function random(seed) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 2 ** 32;
  };
}

module.exports = { random };
