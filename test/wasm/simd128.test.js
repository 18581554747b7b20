'use strict';
// The SIMD128 code of the WebAssembly build against plain loops: the byte search's back ends at
// every alignment and length with the needle at every place, and the text conversions over
// SIMD128 lanes against the same over the scalar lanes (which the native tests hold against
// plain loops) on texts that cross every vector boundary, and the native tests' alignment sweeps
// run in the module. build/wasm/checks.wasm is the core with test entry points
// (test/wasm/vector_checks.cpp).
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { root } = require('../support/common.js');

const file = path.join(root, 'build', 'wasm', 'checks.wasm');
const present = fs.existsSync(file);

function load() {
  const instance = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(file)), {});
  instance.exports._initialize();
  return instance.exports;
}

function cString(memory, address) {
  const bytes = new Uint8Array(memory.buffer);
  let end = address;
  while (bytes[end] !== 0) end++;
  return Buffer.from(bytes.subarray(address, end)).toString('latin1');
}

test('each byte search back end finds the first needle at every alignment and length', { skip: !present && `${file} is missing: node scripts/build-wasm.js builds it` }, () => {
  const m = load();
  const names = Array.from({ length: m.checks_backend_count() }, (_, i) => cString(m.memory, m.checks_backend_name(i)));
  assert.deepEqual(names, ['portable', 'simd128']);
  const room = 160 + 64;
  const base = m.msgscan_allocate(room);
  const bytes = new Uint8Array(m.memory.buffer, base, room);
  const plain = (start, length, needles) => {
    for (let i = 0; i < length; i++) if (needles.includes(bytes[start + i])) return i;
    return -1;
  };
  // 0x80 and above too: a lane compared as signed must still match only its own byte.
  const needleSets = [[0x22, 0x5c], [0x0a, 0x22, 0x5c], [0xff, 0x80, 0x00]];
  for (const needles of needleSets) {
    for (let align = 0; align < 16; align++) {
      for (let length = 0; length <= 160; length++) {
        // No needle, then a needle at each place (with a later one that must not be taken).
        for (let place = -1; place < length; place++) {
          bytes.fill(0x61);
          bytes[align + length] = needles[0]; // just past the end: must never be read as a hit
          if (place >= 0) {
            bytes[align + place] = needles[place % needles.length];
            if (place + 1 < length) bytes[align + length - 1] = needles[0];
          }
          const expected = plain(align, length, needles);
          for (let backend = 0; backend < names.length; backend++) {
            const [a, b, c = -1] = needles;
            const found = m.checks_find(backend, base + align, base + align + length, a, b, c);
            if (found !== expected) {
              assert.fail(`${names[backend]} ${needles} align ${align} length ${length} place ${place}: ${found}, expected ${expected}`);
            }
          }
        }
      }
    }
  }
});

// The alignment sweeps of the native tests (test/support/lane_checks.h), run in the module: the
// same plain loops on the same pieces, here against the SIMD128 lanes and the scalar ones.
test('the text helpers agree with the plain loops on every piece of the native tests\' sweeps', { skip: !present && `${file} is missing` }, () => {
  const m = load();
  const sweeps = ['conversions', 'UTF-8 read back', 'malformed UTF-8', 'narrowing', 'tally'];
  const disagreements = [];
  for (const [check, name] of sweeps.entries()) {
    for (const [lanes, lanesName] of ['scalar', 'SIMD128'].entries()) {
      const found = m.checks_sweep(check, lanes);
      if (found !== -1) disagreements.push(`${name} over ${lanesName}: ${found < 0 ? 'no such sweep' : `the piece at ${Math.floor(found / 65536)} of size ${found % 65536}`}`);
    }
  }
  assert.deepEqual(disagreements, []);
});

// The block classifier's back ends, portable and SIMD128, on the native tests' sweep.
test('each block classifier back end agrees with the plain loop on every piece of the native sweep', { skip: !present && `${file} is missing` }, () => {
  const m = load();
  const names = Array.from({ length: m.checks_classifier_count() }, (_, i) => cString(m.memory, m.checks_classifier_name(i)));
  assert.deepEqual(names, ['portable', 'simd128']);
  const disagreements = [];
  for (const [backend, name] of names.entries()) {
    const found = m.checks_classifier_sweep(backend);
    if (found !== -1) disagreements.push(`${name}: the piece at ${Math.floor(found / 65536)} of size ${found % 65536}`);
  }
  assert.deepEqual(disagreements, []);
});

// Units that cover each path of the conversions: ASCII, controls, two- and three-byte
// characters, surrogate pairs, lone surrogates of both halves, and the bytes around 0x80.
const UNITS = [0x61, 0x0a, 0x1f, 0x22, 0x7f, 0x80, 0xff, 0x100, 0x7ff, 0x800, 0x4e2d, 0xfeff, 0xffff, 0xd83d, 0xde00, 0xdbff, 0xdc00];

function randomUnits(length, seed) {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) >>> 0);
  return Array.from({ length }, () => (next() % 4 === 0 ? UNITS[next() % UNITS.length] : 0x61 + (next() % 26)));
}

test('the text conversions give the same over SIMD128 lanes as over the scalar lanes', { skip: !present && `${file} is missing` }, () => {
  const m = load();
  const room = 4096;
  const input = m.msgscan_allocate(room);
  const outputs = [m.msgscan_allocate(room * 3), m.msgscan_allocate(room * 3)];
  for (let length = 0; length <= 80; length++) {
    for (let align = 0; align < 16; align += length < 40 ? 1 : 5) {
      const units = randomUnits(length, length * 31 + align);
      const text = String.fromCharCode(...units);
      const utf8 = Buffer.from(text, 'utf8');
      const at = input + align * 2;
      const results = [0, 1].map((lanes) => {
        const out = outputs[lanes];
        const view = () => new Uint8Array(m.memory.buffer);
        new Uint16Array(m.memory.buffer, at, length).set(units);
        const narrowed = m.checks_narrow(lanes, at, length, out);
        const narrowedBytes = [...view().subarray(out, out + length)];
        const utf8Of = m.checks_utf16_to_utf8(lanes, at, length, out);
        const utf8Bytes = [...view().subarray(out, out + Number(utf8Of & 0xffffffffn))];
        const utf8Length = m.checks_utf8_length(lanes, at, length);
        // The UTF-8 bytes, at an odd place too, for the byte-wise functions.
        const byteAt = input + align;
        view().set(utf8, byteAt);
        const widened = m.checks_utf8_to_utf16(lanes, byteAt, utf8.length, out);
        const widenedUnits = [...new Uint16Array(m.memory.buffer, out, widened)];
        return {
          narrowed, narrowedBytes, utf8Of, utf8Bytes, utf8Length, widenedUnits,
          ascii: m.checks_is_ascii(lanes, byteAt, utf8.length),
          units16: m.checks_utf16_length(lanes, byteAt, utf8.length),
          tally: m.checks_tally(lanes, byteAt, utf8.length),
        };
      });
      assert.deepEqual(results[1], results[0], `length ${length} align ${align}: ${JSON.stringify(text)}`);
      // And both against what JavaScript knows of the text.
      assert.deepEqual(Buffer.from(results[0].utf8Bytes).toString('utf8'), text.toWellFormed?.() ?? Buffer.from(text, 'utf8').toString('utf8'));
      assert.equal(Number(results[0].units16), utf8.toString('utf8').length);
    }
  }
});
