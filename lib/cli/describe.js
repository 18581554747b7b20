'use strict';
// What msgscan says of a file it could not read, of a failed write, and of each problem a
// catalogue scan finds.

const fs = require('node:fs');
const { readFileBounded } = require('../read_file.js');
const { syntaxAt, tokenAt } = require('./syntax.js');
const { quoted } = require('./escape.js');

// What "msgscan: FILE: MESSAGE (CODE)" shows of a failure. An error of fs says
// "ENOENT: no such file or directory, open 'x.json'"; the file and the code are shown anyway.
function describeError(err) {
  let message = String(err?.message ?? err);
  if (typeof err?.syscall === 'string' && typeof err?.code === 'string') {
    message = message.replace(`${err.code}: `, '').replace(/, [a-z]+( '.*')?$/s, '');
  }
  return { message, code: err?.code ?? err?.name ?? 'Error' };
}

// The words for a reason when the file's text cannot be had again (a pipe, a file gone since).
const PLAIN = {
  'not-an-object': 'not a JSON object',
  'unexpected-end': 'file ends before the closing brace',
  'bad-escape': 'invalid escape sequence',
  'control-character': 'control character in a string',
  'skipped-text': 'not JSON here',
  'not-a-string': 'value is not a string',
  'duplicate-key': 'duplicate key',
  'key-collision': 'key already given through another path',
  'missing-message': 'entry has no message string',
  'orphan-metadata': 'metadata for a message that does not exist',
  'too-deep': 'nested more than 64 levels deep: not read',
  'lone-surrogate': 'half of a surrogate pair without the other half (read as U+FFFD)',
};

// The reasons whose words depend on the text at the problem's place.
const NEEDS_TEXT = new Set(['not-an-object', 'unexpected-end', 'bad-escape', 'control-character', 'skipped-text', 'not-a-string']);

// The scan counts lines by line feeds only and columns in bytes; the text before a problem is
// JSON, so no line feed inside a string can shift the count.
function byteOffset(bytes, line, col) {
  let at = 0;
  for (let n = 1; n < line; n++) {
    const feed = bytes.indexOf(0x0a, at);
    if (feed === -1) return bytes.length;
    at = feed + 1;
  }
  return Math.min(at + col - 1, bytes.length);
}

const CONTROL_NAMES = { 0x09: ['tab', '\\t'], 0x0a: ['line feed', '\\n'], 0x0d: ['carriage return', '\\r'] };

function controlWords(byte) {
  const named = CONTROL_NAMES[byte];
  if (named !== undefined) return `raw ${named[0]} in a string (write it as ${named[1]})`;
  const code = `\\u${byte.toString(16).padStart(4, '0')}`;
  return `control character U+${byte.toString(16).padStart(4, '0').toUpperCase()} in a string (write it as ${code})`;
}

function notAnObjectWords(bytes, at) {
  if (at >= bytes.length) return 'the file is empty: not a JSON object';
  const c = bytes[at];
  if (c === 0x5b) return 'a JSON array, not an object';
  if (c === 0x22) return 'a JSON string, not an object';
  if (c === 0x2d || (c >= 0x30 && c <= 0x39)) return 'a JSON number, not an object';
  if (c === 0x74 || c === 0x66 || c === 0x6e) {
    const word = tokenAt(bytes, at);
    if (word === 'true' || word === 'false') return 'a JSON boolean, not an object';
    if (word === 'null') return 'JSON null, not an object';
  }
  return `not a JSON object: starts with \`${tokenAt(bytes, at)}\``;
}

function kindOfValue(bytes, at) {
  const c = bytes[at];
  if (c === 0x7b) return 'an object';
  if (c === 0x5b) return 'an array';
  if (c === 0x74 || c === 0x66) return 'a boolean';
  if (c === 0x6e) return 'null';
  return 'a number';
}

function unexpectedEndWords(bytes, at) {
  const { inString, closer } = syntaxAt(bytes, at);
  if (inString) return 'file ends inside a string';
  return closer === null ? 'file ends before the catalogue starts' : `file ends before the closing \`${closer}\``;
}

function badEscapeWords(bytes, at) {
  // The escape's backslash and what follows it: four hex digits for \u, else one character.
  const length = bytes[at + 1] === 0x75 ? 6 : 2;
  let end = Math.min(at + length, bytes.length);
  while (end < bytes.length && (bytes[end] & 0xc0) === 0x80) end += 1; // a whole character
  const shown = bytes.toString('utf8', at, end).replace(/[\x00-\x1f"]/g, '');
  if (/^\\u[dD][89a-fA-F][0-9a-fA-F]{2}$/.test(shown)) return `escape \`${shown}\` is half of a surrogate pair, without the other half`;
  return `invalid escape \`${shown}\` (JSON has \\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)`;
}

function textWords(problem, bytes) {
  const at = byteOffset(bytes, problem.line, problem.col);
  switch (problem.reason) {
    case 'not-an-object':
      return notAnObjectWords(bytes, at);
    case 'unexpected-end':
      return unexpectedEndWords(bytes, at);
    case 'bad-escape':
      return badEscapeWords(bytes, at);
    case 'control-character':
      return controlWords(bytes[at]);
    case 'skipped-text':
      return syntaxAt(bytes, at).fault;
    case 'not-a-string':
      return `value${problem.key === undefined ? '' : ` of ${quoted(problem.key)}`} is ${kindOfValue(bytes, at)}, not a string`;
    default:
      return null;
  }
}

function catalogueWords(problem, earlier) {
  const key = problem.key === undefined ? '' : ` ${quoted(problem.key)}`;
  const also = earlier === null ? '' : `, first at ${earlier.line}:${earlier.col}`;
  switch (problem.reason) {
    case 'not-a-string':
      return `value of${key} is not a string`;
    case 'duplicate-key':
      return `duplicate key${key}${also}`;
    case 'key-collision': {
      const other = earlier === null ? 'another message' : `the message at ${earlier.line}:${earlier.col}`;
      return `key${key} is already the key of ${other} (a dotted name and a nested path give the same key)`;
    }
    case 'missing-message':
      return `entry${key} has no "message" string`;
    case 'orphan-metadata': {
      const name = problem.key?.startsWith('@') ? ` ${quoted(problem.key.slice(1))}` : '';
      return `metadata${key} for a message${name} that the file does not have`;
    }
    default:
      return PLAIN[problem.reason] ?? problem.reason;
  }
}

// The file's bytes again, for the words of a syntax problem: only a regular file is read twice
// (a pipe is spent, and opening a FIFO would wait for a writer).
function bytesAgain(path) {
  let fd;
  try {
    fd = fs.openSync(path, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
    if (!fs.fstatSync(fd).isFile()) return null;
  } catch {
    return null;
  } finally {
    if (fd !== undefined) fs.closeSync(fd);
  }
  try {
    return readFileBounded(path);
  } catch {
    return null;
  }
}

/**
 * Every problem of a scanned catalogue as { reason, line, col, key?, message }, the message
 * naming the fault in plain words. `path` is read again when a problem's words depend on the
 * text at its place; when it cannot be, the words are those of the reason alone.
 */
function describeProblems(path, scanned) {
  const { problems } = scanned;
  if (problems.length === 0) return [];
  const bytes = problems.some((p) => NEEDS_TEXT.has(p.reason)) ? bytesAgain(path) : null;
  // The first message of each key, for where a duplicate or a colliding key was first given.
  let firstOf = null;
  const earlierMessage = (problem) => {
    if (problem.key === undefined || (problem.reason !== 'duplicate-key' && problem.reason !== 'key-collision')) return null;
    if (firstOf === null) {
      firstOf = new Map();
      for (const m of scanned) if (!firstOf.has(m.key)) firstOf.set(m.key, m);
    }
    const m = firstOf.get(problem.key);
    const before = m !== undefined && (m.line < problem.line || (m.line === problem.line && m.col < problem.col));
    return before ? m : null;
  };
  return problems.map((problem) => {
    const words = (bytes !== null && NEEDS_TEXT.has(problem.reason) && textWords(problem, bytes)) || catalogueWords(problem, earlierMessage(problem));
    const described = { reason: problem.reason, line: problem.line, col: problem.col };
    if (problem.key !== undefined) described.key = problem.key;
    described.message = words;
    return described;
  });
}

module.exports = { describeError, describeProblems, PLAIN };
