'use strict';
// Findings as GitHub Actions workflow commands, which the runner shows on the lines they name.

// Control characters other than CR and LF (which the command syntax escapes itself) as the text
// format shows them, so that a file name or key cannot clear a terminal or colour a log.
const CONTROL = /[\x00-\x09\x0b\x0c\x0e-\x1f\x7f-\x9f]/g;
const SHORT = { '\t': '\\t' };

function escapeControls(text) {
  return text.replace(CONTROL, (c) => SHORT[c] ?? `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

function escapeData(text) {
  return escapeControls(text).replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
}

function escapeProperty(text) {
  return escapeData(text).replace(/:/g, '%3A').replace(/,/g, '%2C');
}

/** One "::error" or "::warning" command line; a finding about a whole file stands at 1:1. */
function workflowCommand(kind, file, line, col, message) {
  return `::${kind} file=${escapeProperty(file)},line=${line},col=${col}::${escapeData(message)}\n`;
}

function errorCommand(file, line, col, message) {
  return workflowCommand('error', file, line, col, message);
}

module.exports = { errorCommand, workflowCommand };
