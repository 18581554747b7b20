'use strict';
// The catalogue layouts, in the order of their codes in the native scan ('auto' is 0): the one
// list that scanCatalog's option, the command line's --layout and its help take their names from.

const LAYOUTS = [
  { name: 'auto', description: 'detected from the text (and a .arb file name)' },
  { name: 'flat', description: '{"key": "message", ...}' },
  { name: 'nested', description: 'objects and arrays of messages, at any depth' },
  { name: 'messages', description: '{"key": {"message": "...", "description": "..."}} (browser extensions; FormatJS\'s "defaultMessage" too)' },
  { name: 'arb', description: 'Flutter ARB: messages beside "@key" metadata and "@@locale"' },
];

const LAYOUT_NAMES = LAYOUTS.map((layout) => layout.name);

module.exports = { LAYOUTS, LAYOUT_NAMES };
