'use strict';
// The native module, built from source at install time by scripts/build.js.
const path = require('node:path');

const binary = path.join(__dirname, 'build', 'Release', 'msgscan.node');
let native;
try {
  native = require(binary);
} catch (error) {
  if (error && error.code === 'MODULE_NOT_FOUND') {
    throw new Error(
      `msgscan: the native module ${binary} is not built. Run \`npm rebuild msgscan\` ` +
        '(it needs CMake, a C++20 compiler, libmimalloc-dev and libsimdjson-dev).',
      { cause: error },
    );
  }
  throw error;
}

// console.log and util.inspect show what a Message holds; its fields are accessors on the
// prototype, which inspection would otherwise not read.
const { inspect } = require('node:util');
Object.defineProperty(native.Message.prototype, inspect.custom, {
  value: function inspectMessage(depth, options, inspectValue) {
    let fields;
    try {
      fields = { key: this.key, value: this.value, line: this.line, col: this.col };
    } catch {
      return 'Message {}'; // the prototype itself, or an object that wraps no entry
    }
    return `Message ${inspectValue(fields, options)}`;
  },
  writable: true,
  configurable: true,
});

const { makeScanners } = require('./lib/scan');

// The library's first three exports as they are, then the plain-data scanners built on its scan.
const { parseJson, parseJsonFile, Message } = native;
module.exports = { parseJson, parseJsonFile, Message, ...makeScanners(native) };
