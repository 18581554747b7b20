'use strict';
// Findings as GitHub Actions workflow commands, which the runner shows on the lines they name.

const { escapeUnseen } = require('./escape.js');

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

function errorCommand(file, line, col, message) {
  return workflowCommand('error', file, line, col, message);
}

module.exports = { errorCommand, workflowCommand };
