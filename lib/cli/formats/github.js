'use strict';
// The --format github format: every finding, problem and failure as a GitHub Actions workflow
// command (::error, or ::warning for a finding that is a warning), which the runner shows on the
// lines it names; the messages themselves are not listed.

const { escapeUnseen, quoted } = require('../escape.js');
const { beside } = require('./text.js');
const { nameText } = require('../../node/names.js');

// Control and invisible characters other than CR and LF (which the command syntax escapes
// itself) as the text format shows them, so that a file name or key cannot clear a terminal,
// colour a log or read as another in an annotation.
function escapeData(text) {
  return escapeUnseen(text).replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
}

function escapeProperty(text) {
  return escapeData(text).replace(/:/g, '%3A').replace(/,/g, '%2C');
}

/** One "::error" or "::warning" command line; a finding about a whole file stands at 1:1. */
function workflowCommand(kind, file, line, col, message) {
  return `::${kind} file=${escapeProperty(file)},line=${line},col=${col}::${escapeData(message)}\n`;
}

function create() {
  return {
    opening: '',
    closing: () => '',
    separated: false,
    problemsToStderr: false,
    toStderr: false,
    name: (file) => nameText(file),
    entry: () => '',
    finding: (name, f, baseFile) => {
      if (f.reason === 'missing-file') return workflowCommand(f.severity, name, 1, 1, `file is missing in ${nameText(baseFile)}`);
      const key = f.key === undefined ? '' : ` ${quoted(f.key)}`;
      return workflowCommand(f.severity, name, f.line, f.col, `${f.reason}${key}: ${f.message}${beside(f, nameText(baseFile))}`);
    },
    duplicate: (name, { key, line, col }, where, n) => {
      const others = where.filter((_, k) => k !== n);
      return workflowCommand('error', name, line, col, `duplicate key ${quoted(key)}${others.length === 0 ? '' : `, also at ${others.join(', ')}`}`);
    },
    absent: (file, key) => workflowCommand('error', nameText(file), 1, 1, `no key ${quoted(key)}`),
    problem: (name, { line, col, message }) => workflowCommand('error', name, line, col, message),
    failure: (file, message) => workflowCommand('error', nameText(file), 1, 1, message),
  };
}

module.exports = { create, workflowCommand };
