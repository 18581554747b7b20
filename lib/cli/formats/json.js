'use strict';
// The --json format: one JSON array, an element a line; values not escaped beyond JSON's own.

const { nameText } = require('../../node/names.js');
const str = JSON.stringify;

function create() {
  return {
    opening: '[',
    closing: (empty) => (empty ? ']\n' : '\n]\n'),
    separated: true,
    problemsToStderr: false,
    toStderr: true,
    name: (file) => str(nameText(file)),
    // A message's description (a messages.json or ARB one) is shown here only.
    entry: (name, { key, value, line, col, description }) => {
      const more = description === undefined ? '' : `,"description":${str(description)}`;
      return `,\n{"file":${name},"key":${str(key)},"value":${str(value)},"line":${line},"col":${col}${more}}`;
    },
    // Every field of the finding, with both files; a missing catalogue's fields as they have
    // always come first.
    finding: (name, f, baseFile) => {
      if (f.reason === 'missing-file') {
        const { line, col, missingIn, ...rest } = f;
        return `,\n{"file":${name},"line":${line},"col":${col},"missingIn":${str(missingIn)},${str(rest).slice(1)}`;
      }
      return `,\n{"file":${name},${str({ ...f, baseFile: nameText(baseFile) }).slice(1)}`;
    },
    duplicate(name, occurrence) {
      if (occurrence.value !== null) return this.entry(name, occurrence);
      return `,\n{"file":${name},"key":${str(occurrence.key)},"line":${occurrence.line},"col":${occurrence.col},"problem":"duplicate-key"}`;
    },
    absent: () => '',
    problem: (name, { line, col, reason, key }) => {
      const more = key === undefined ? '' : `,"key":${str(key)}`;
      return `,\n{"file":${name},"line":${line},"col":${col},"problem":${str(reason)}${more}}`;
    },
    failure: () => '',
  };
}

module.exports = { create };
