'use strict';
// Findings as GitHub Actions workflow commands, which the runner shows on the lines they name.

function escapeData(text) {
  return text.replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
}

function escapeProperty(text) {
  return escapeData(text).replace(/:/g, '%3A').replace(/,/g, '%2C');
}

/** One "::error" command line; a finding about a whole file stands at 1:1. */
function errorCommand(file, line, col, message) {
  return `::error file=${escapeProperty(file)},line=${line},col=${col}::${escapeData(message)}\n`;
}

module.exports = { errorCommand };
