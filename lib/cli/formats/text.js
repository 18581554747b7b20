'use strict';
// The text format: one line an entry, FILE:LINE:COL<TAB>KEY<TAB>VALUE, as grep prints matches;
// findings the same with SEVERITY REASON: MESSAGE; problems and failures on standard error.

const { escapeText, lineStartName } = require('../escape.js');
const { painter } = require('../colour.js');
const { shownName } = require('../../node/names.js');

// Where the base has what the translation lacks.
function beside(f, baseName) {
  return f.baseLine === undefined ? '' : ` (${baseName}:${f.baseLine}:${f.baseCol})`;
}

function create(colour) {
  const paint = painter(colour);
  const { position, key: paintKey, file: paintFile } = paint;
  const fileName = (file) => paintFile(shownName(file, escapeText));
  return {
    opening: '',
    closing: () => '',
    separated: false,
    problemsToStderr: true,
    toStderr: true,
    // A name that would start a line as a workflow command is shown as ./NAME.
    name: (file) => paintFile(lineStartName(shownName(file, escapeText))),
    // The common line in one template: no painting calls, no position string of its own.
    entry: colour
      ? (name, { key, value, line, col }) => `${name}:${position(`${line}:${col}`)}\t${paintKey(escapeText(key))}\t${escapeText(value)}\n`
      : (name, { key, value, line, col }) => `${name}:${line}:${col}\t${escapeText(key)}\t${escapeText(value)}\n`,
    finding: (name, f, baseFile) => {
      if (f.reason === 'missing-file') return `${name}:${position('1:1')}\tfile missing in ${fileName(baseFile)}\n`;
      const key = f.key === undefined ? '' : paintKey(escapeText(f.key));
      return `${name}:${position(`${f.line}:${f.col}`)}\t${key}\t${f.severity} ${f.reason}: ${escapeText(f.message)}${beside(f, fileName(baseFile))}\n`;
    },
    // A repeated name whose value is no message (an object, an array) has no value to show.
    duplicate(name, occurrence) {
      if (occurrence.value !== null) return this.entry(name, occurrence);
      return `${name}:${position(`${occurrence.line}:${occurrence.col}`)}\t${paintKey(escapeText(occurrence.key))}\t(repeated name, no message)\n`;
    },
    absent: () => '',
    problem: () => '',
    failure: () => '',
  };
}

module.exports = { create, beside };
