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

// What most processes never call loads on its first call: the checks and their rules, the
// directory pairing, the edits, the usage reader and the placeholder readers (a command line
// that lists one file would otherwise load some sixty modules it does not run).
let editors;
const edits = () => (editors ??= require('./lib/edits').makeEditors(module.exports.scanCatalog));
let usages;

// The library's first three exports as they are, then the plain-data scanners built on its scan,
// then the structured catalogue scanners, the checks of a translation against its base and the
// pairing of two locale directories' catalogues for them.
const { parseJson, parseJsonFile, Message } = native;
module.exports = {
  parseJson,
  parseJsonFile,
  Message,
  ...makeNodeScanners(native),
  compareCatalogs: function compareCatalogs(...args) {
    return require('./lib/compare').compareCatalogs(...args);
  },
  compareDirectories: function compareDirectories(...args) {
    return require('./lib/node/directories').compareDirectories(...args);
  },
  // The edits that keep a catalogue's formatting, over the structured scan.
  setMessage: function setMessage(...args) {
    return edits().setMessage(...args);
  },
  removeMessage: function removeMessage(...args) {
    return edits().removeMessage(...args);
  },
  renameMessage: function renameMessage(...args) {
    return edits().renameMessage(...args);
  },
  sortCatalog: function sortCatalog(...args) {
    return edits().sortCatalog(...args);
  },
  removeDuplicates: function removeDuplicates(...args) {
    return edits().removeDuplicates(...args);
  },
  applyEdits: function applyEdits(...args) {
    return edits().applyEdits(...args);
  },
  // Translation calls in source code and the keys they pass (lib/usage).
  findKeyUsages: function findKeyUsages(...args) {
    return (usages ??= require('./lib/usage').makeFindKeyUsages(native))(...args);
  },
  // The placeholder readers, one a syntax.
  readIcu: function readIcu(value) {
    return require('./lib/placeholders/icu').readIcu(value);
  },
  readI18next: function readI18next(value) {
    return require('./lib/placeholders/i18next').readI18next(value);
  },
  readVue: function readVue(value) {
    return require('./lib/placeholders/vue').readVue(value);
  },
  readMessages: function readMessages(value, declared) {
    return require('./lib/placeholders/messages').readMessages(value, declared);
  },
  // Many messages set in one pass (the edits of setMessage once per entry).
  setMessages: function setMessages(...args) {
    return edits().setMessages(...args);
  },
  // Many messages removed in one pass (the edits of removeMessage once per key).
  removeMessages: function removeMessages(...args) {
    return edits().removeMessages(...args);
  },
};
