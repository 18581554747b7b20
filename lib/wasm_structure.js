'use strict';
// readStructure(text, stop) over the WebAssembly build (src/wasm/structure_exports.cpp),
// returning what the native module's readStructure returns: the record of
// src/json/tape_record.h, copied out of the module's memory. Its own instance of the module,
// made on first use, as the usage reader's is. Standard JavaScript only.

const encoder = new TextEncoder();

function makeWasmStructure(bytes) {
  const compiled = new WebAssembly.Module(bytes);
  let exports = null;

  function current() {
    if (exports === null) {
      exports = new WebAssembly.Instance(compiled, {}).exports;
      exports._initialize();
    }
    return exports;
  }

  const noMemory = () => {
    const error = new Error('Failed to allocate memory');
    error.code = 'ERR_MEMORY_ALLOCATION_FAILED';
    return error;
  };

  function readIn(module, text, stop) {
    // UTF-8 of the text; lone surrogates become U+FFFD, as the native module's conversion does.
    const capacity = text.length * 3;
    const address = module.msgscan_allocate(capacity || 1);
    if (address === 0) throw noMemory();
    try {
      const { written } = encoder.encodeInto(text, new Uint8Array(module.memory.buffer, address, capacity));
      const record = module.msgscan_read_structure(address, written, stop);
      if (record === 0) throw noMemory();
      try {
        const [at, size] = new Uint32Array(module.memory.buffer, record, 2);
        return new Uint32Array(module.memory.buffer, at, size).slice();
      } finally {
        module.msgscan_release_structure(record);
      }
    } finally {
      module.msgscan_release(address);
    }
  }

  return function readStructure(text, stop) {
    const module = current();
    try {
      return readIn(module, text, stop >>> 0);
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      exports = null; // a trap (memory that cannot grow): the next call makes a new instance
      const stopped = new Error('msgscan: the WebAssembly module stopped', { cause: error });
      stopped.code = 'ERR_MSGSCAN_WASM_FAULT';
      throw stopped;
    }
  };
}

module.exports = { makeWasmStructure };
