'use strict';
// Text as the command line shows it: the library's escapes (../diagnostics/escape.js), and file
// names at the start of a line.

const { INVISIBLE, escapeText, escapeUnseen, unescapeText, quoted } = require('../diagnostics/escape.js');

// GitHub Actions reads a line of a job's output that starts (after white space) with `::` or
// `##[` as a workflow command.
const COMMAND_START = /^\s*(::|##\[)/;

/**
 * A relative file name shown at the start of a line: as it is, or as ./NAME where it would
 * start a workflow command (an absolute name starts with `/` and never does).
 */
function lineStartName(shown) {
  return COMMAND_START.test(shown) ? `./${shown}` : shown;
}

module.exports = { INVISIBLE, escapeText, escapeUnseen, unescapeText, lineStartName, quoted };
