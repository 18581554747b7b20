'use strict';
// The findings of --compare, one formatter per output format. A finding is what compareCatalogs
// gives ({ reason, severity, key, line, col, message, … }), placed in `file`, the translation;
// `baseFile` is the catalogue it was compared with.

const { escapeText, quoted } = require('./escape.js');
const { workflowCommand } = require('./github.js');

// Where the base has what the translation lacks, for the text and GitHub formats.
function beside(f, baseName) {
  return f.baseLine === undefined ? '' : ` (${baseName}:${f.baseLine}:${f.baseCol})`;
}

/** FILE:LINE:COL<TAB>KEY<TAB>SEVERITY REASON: MESSAGE, like the listing's lines. */
function textFinding(fileName, f, baseName, paint) {
  const { position, key: paintKey } = paint;
  const key = f.key === undefined ? '' : paintKey(escapeText(f.key));
  return `${fileName}:${position(`${f.line}:${f.col}`)}\t${key}\t${f.severity} ${f.reason}: ${escapeText(f.message)}${beside(f, baseName)}\n`;
}

/** One element of the --json array: every field of the finding, with both files. */
function jsonFinding(fileJson, f, baseName) {
  return `,\n{"file":${fileJson},${JSON.stringify({ ...f, baseFile: baseName }).slice(1)}`;
}

/** ::error or ::warning at the finding's line and column. */
function githubFinding(file, f, baseName) {
  const key = f.key === undefined ? '' : ` ${quoted(f.key)}`;
  return workflowCommand(f.severity, file, f.line, f.col, `${f.reason}${key}: ${f.message}${beside(f, baseName)}`);
}

module.exports = { textFinding, jsonFinding, githubFinding };
