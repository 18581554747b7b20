'use strict';
// The --format sarif format: one SARIF 2.1.0 log of one run, written whole at the end, for
// GitHub code scanning and other SARIF readers. The run lists the rules with their meta; each
// finding is a result with its rule, level, message and region, and a partial fingerprint made
// from its baseline fingerprint, so that a reader follows a finding across unrelated edits.
//
// Regions are in SARIF's default units, which GitHub reads: lines from 1 and columns in UTF-16
// code units from 1, the end column just past the JSON token the finding stands at (a string
// with its quotes, or one character). Findings carry byte columns, so each file with a finding
// is read once more to convert them. A file's problems (a syntax error, a repeated key, ...) are
// results too, each of the rule its reason names, at error level and without a fingerprint (no
// baseline holds them); they are also told on standard error, in the text format's words, as
// failures (a file that cannot be read) are alone.

const fs = require('node:fs');
const crypto = require('node:crypto');
const { RULES } = require('../../rules/index.js');
const { RULES: USAGE_RULES } = require('../../usage/rules/index.js');
const { PROBLEMS } = require('../../diagnostics/problems.js');
const { nameText } = require('../../node/names.js');

const SCHEMA = 'https://json.schemastore.org/sarif-2.1.0.json';
const FINGERPRINT = 'msgscan/v1';

const level = (severity) => (severity === 'error' ? 'error' : 'warning');

// The problems' rules, from the problem table: their words as the description. (bad-message is
// a finding's rule, a message that its syntax cannot read, and is one already.)
function problemMetas() {
  const ids = new Set(RULES.map(({ meta }) => meta.id));
  return Object.entries(PROBLEMS)
    .filter(([id]) => !ids.has(id))
    .map(([id, { severity, words }]) => ({ id, severity, description: `${words[0].toUpperCase()}${words.slice(1)}.` }));
}

function ruleDescriptor(meta) {
  return { id: meta.id, shortDescription: { text: meta.description }, defaultConfiguration: { level: level(meta.severity) } };
}

// A file's bytes and where its lines start, read once.
class Lines {
  constructor(file) {
    try {
      this.bytes = fs.readFileSync(file);
    } catch {
      this.bytes = Buffer.alloc(0);
    }
    this.starts = [0];
    for (let i = this.bytes.indexOf(0x0a); i !== -1; i = this.bytes.indexOf(0x0a, i + 1)) this.starts.push(i + 1);
  }

  // The UTF-16 column of byte column `col` on line `line` (both from 1).
  column(line, offset) {
    const start = this.starts[line - 1] ?? 0;
    return this.bytes.toString('utf8', start, Math.min(offset, this.bytes.length)).length + 1;
  }

  /** The region of the token at line:col (a byte column). */
  region(line, col) {
    const start = (this.starts[line - 1] ?? 0) + col - 1;
    const end = this.tokenEnd(start);
    return { startLine: line, startColumn: this.column(line, start), endLine: line, endColumn: this.column(line, end) };
  }

  // Just past the token at `start`: a string to its closing quote, else one character.
  tokenEnd(start) {
    const b = this.bytes;
    if (start >= b.length) return start;
    if (b[start] !== 0x22) return start + utf8Length(b[start]);
    for (let i = start + 1; i < b.length; i++) {
      if (b[i] === 0x5c) i += 1;
      else if (b[i] === 0x22) return i + 1;
      else if (b[i] === 0x0a) return i;
    }
    return b.length;
  }
}

function utf8Length(lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  return 2;
}

// A relative path as a URI reference: each name percent-encoded, / between them.
function uriOf(file) {
  return file.split(/[/\\]/).map(encodeURIComponent).join('/');
}

function create() {
  const results = [];
  const lines = new Map();
  const linesOf = (file) => {
    let l = lines.get(file);
    if (l === undefined) lines.set(file, (l = new Lines(file)));
    return l;
  };
  const metas = [...RULES.map(({ meta }) => meta), ...USAGE_RULES.map(({ meta }) => meta), ...problemMetas()];
  const index = new Map(metas.map((meta, i) => [meta.id, i]));

  const result = (file, ruleId, severity, message, line, col, fingerprint) => {
    const r = { ruleId };
    if (index.has(ruleId)) r.ruleIndex = index.get(ruleId);
    r.level = level(severity);
    r.message = { text: message };
    r.locations = [{ physicalLocation: { artifactLocation: { uri: uriOf(file) }, region: linesOf(file).region(line, col) } }];
    if (fingerprint !== undefined) r.partialFingerprints = { [FINGERPRINT]: crypto.createHash('sha256').update(fingerprint).digest('hex') };
    results.push(r);
    return '';
  };

  return {
    opening: '',
    closing: () => {
      const driver = { name: 'msgscan', version: require('../../../package.json').version, informationUri: 'https://www.npmjs.com/package/msgscan', rules: metas.map(ruleDescriptor) };
      return `${JSON.stringify({ $schema: SCHEMA, version: '2.1.0', runs: [{ tool: { driver }, columnKind: 'utf16CodeUnits', results }] }, null, 2)}\n`;
    },
    separated: false,
    problemsToStderr: true,
    problemsInRun: true,
    toStderr: true,
    name: (file) => nameText(file),
    entry: () => '',
    finding: (name, f, baseFile) => {
      if (f.reason === 'missing-file') return result(name, f.reason, f.severity, `file is missing in ${nameText(baseFile)}`, 1, 1, f.fingerprint);
      const key = f.key === undefined ? '' : ` "${f.key}"`;
      return result(name, f.reason, f.severity, `${f.reason}${key}: ${f.message}`, f.line, f.col, f.fingerprint);
    },
    duplicate: () => '',
    absent: () => '',
    problem: (name, p) => result(name, p.reason, p.severity ?? 'error', p.message, p.line, p.col),
    failure: () => '',
  };
}

module.exports = { create };
