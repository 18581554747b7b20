'use strict';
const native = require('./lib/native');

// console.log and util.inspect show what a Message holds; its fields are accessors on the
// prototype, which inspection would otherwise not read.
const { inspect } = require('node:util');
// (The WebAssembly build's Message only throws.)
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
const { makeCatalogScanners } = require('./lib/catalog');
const { compareCatalogs } = require('./lib/compare');

// The library's first three exports as they are, then the plain-data scanners built on its scan,
// then the structured catalogue scanners and the checks of a translation against its base.
const { parseJson, parseJsonFile, Message } = native;
module.exports = { parseJson, parseJsonFile, Message, ...makeScanners(native), ...makeCatalogScanners(native), compareCatalogs };

// Translation calls in source code and the keys they pass (lib/usage).
module.exports.findKeyUsages = require('./lib/usage').makeFindKeyUsages(native);
