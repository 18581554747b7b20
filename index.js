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

const { makeNodeScanners } = require('./lib/node/files');
const { compareCatalogs } = require('./lib/compare');
const { compareDirectories } = require('./lib/directories');

// The library's first three exports as they are, then the plain-data scanners built on its scan,
// then the structured catalogue scanners, the checks of a translation against its base and the
// pairing of two locale directories' catalogues for them.
const { parseJson, parseJsonFile, Message } = native;
module.exports = { parseJson, parseJsonFile, Message, ...makeNodeScanners(native), compareCatalogs, compareDirectories };

// The edits that keep a catalogue's formatting, over the structured scan.
const { makeEditors } = require('./lib/edits');
Object.assign(module.exports, makeEditors(module.exports.scanCatalog));

// Translation calls in source code and the keys they pass (lib/usage).
module.exports.findKeyUsages = require('./lib/usage').makeFindKeyUsages(native);

// The placeholder readers, one a syntax, loaded on first use: most processes never read one.
module.exports.readIcu = (value) => require('./lib/placeholders/icu').readIcu(value);
module.exports.readI18next = (value) => require('./lib/placeholders/i18next').readI18next(value);
module.exports.readVue = (value) => require('./lib/placeholders/vue').readVue(value);
module.exports.readMessages = (value, declared) => require('./lib/placeholders/messages').readMessages(value, declared);
