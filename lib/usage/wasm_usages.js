'use strict';
// scanUsages(text, rules) over the WebAssembly build (src/wasm/usage_exports.cpp), returning what
// the native module's scanUsages returns. Its own instance of the module, made on first use, so
// that the scans of lib/wasm_scan.js and this one never share a memory. Standard JavaScript only.

const RECORD_ARRAY = 1 + 8; // ScanOutput: status, 8 numbers, then arrays[0] (address, count)
const RECORD_TEXT = RECORD_ARRAY + 2 * 2; // then texts[0] (bytes, size, ends, count)
const RECORD_SIZE = RECORD_TEXT + 2 * 4;

const encoder = new TextEncoder();
// A byte order mark at the start of a key is part of it.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

function makeWasmUsages(bytes) {
  const compiled = new WebAssembly.Module(bytes);
  let exports = null;

  function current() {
    if (exports === null) {
      exports = new WebAssembly.Instance(compiled, {}).exports;
      exports._initialize();
    }
    return exports;
  }

  // The UTF-8 form of `text` in the module's memory, for `use(address, size)`; lone surrogates
  // become U+FFFD, as the native module's conversion makes them.
  function withUtf8(module, text, use) {
    const capacity = text.length * 3;
    const address = module.msgscan_allocate(capacity || 1);
    if (address === 0) {
      const error = new Error('Failed to allocate memory');
      error.code = 'ERR_MEMORY_ALLOCATION_FAILED';
      throw error;
    }
    try {
      const { written } = encoder.encodeInto(text, new Uint8Array(module.memory.buffer, address, capacity));
      return use(address, written);
    } finally {
      module.msgscan_release(address);
    }
  }

  function read(module, record) {
    try {
      const fields = new Uint32Array(module.memory.buffer, record, RECORD_SIZE);
      const numbers = new Uint32Array(module.memory.buffer, fields[RECORD_ARRAY], fields[RECORD_ARRAY + 1]).slice();
      const keys = decoder.decode(new Uint8Array(module.memory.buffer, fields[RECORD_TEXT], fields[RECORD_TEXT + 1]));
      return [numbers, keys];
    } finally {
      module.msgscan_release_usages(record);
    }
  }

  return function scanUsages(text, rules) {
    const module = current();
    try {
      return withUtf8(module, rules, (rulesAt, rulesSize) =>
        withUtf8(module, text, (textAt, textSize) => {
          const record = module.msgscan_scan_usages(textAt, textSize, rulesAt, rulesSize);
          if (record === 0) {
            const error = new TypeError('Unreadable usage rules');
            error.code = 'InvalidArg';
            throw error;
          }
          return read(module, record);
        }),
      );
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      exports = null; // a trap (memory that cannot grow): the next call makes a new instance
      const stopped = new Error('msgscan: the WebAssembly module stopped', { cause: error });
      stopped.code = 'ERR_MSGSCAN_WASM_FAULT';
      throw stopped;
    }
  };
}

module.exports = { makeWasmUsages };
