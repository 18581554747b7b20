'use strict';
// readStructure(text, stop, separator) over the WebAssembly build
// (src/wasm/structure_exports.cpp), returning what the native module's readStructure returns:
// the record of src/json/tape_record.h, copied out of the module's memory. Its own instance of
// the module, made on first use, as the usage reader's is. Standard JavaScript only.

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

  // The UTF-8 form of `text` in the module's memory, for `use(address, size)`; lone surrogates
  // become U+FFFD, as the native module's conversion makes them.
  function withUtf8(module, text, use) {
    const capacity = text.length * 3;
    const address = module.msgscan_allocate(capacity || 1);
    if (address === 0) throw noMemory();
    try {
      const { written } = encoder.encodeInto(text, new Uint8Array(module.memory.buffer, address, capacity));
      return use(address, written);
    } finally {
      module.msgscan_release(address);
    }
  }

  function readIn(module, text, stop, separator) {
    return withUtf8(module, separator, (separatorAt, separatorSize) =>
      withUtf8(module, text, (address, size) => {
        const record = module.msgscan_read_structure(address, size, stop, separatorAt, separatorSize);
        if (record === 0) throw noMemory();
        try {
          const [at, words] = new Uint32Array(module.memory.buffer, record, 2);
          return new Uint32Array(module.memory.buffer, at, words).slice();
        } finally {
          module.msgscan_release_structure(record);
        }
      }),
    );
  }

  return function readStructure(text, stop, separator = '') {
    const module = current();
    try {
      return readIn(module, text, stop >>> 0, separator);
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
