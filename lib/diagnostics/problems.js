'use strict';
// The words and severity of every problem a scan reports: one table of the reasons, and the
// words that depend on the text at the problem's place ("trailing comma before `}`", "a JSON
// array, not an object") or on the catalogue ("duplicate key "a", first at 3:16"). The scans
// call describedProblem where they make a problem; it adds `severity` and `message` and changes
// nothing else. Places are UTF-16 offsets into the scanned text.

// The syntax words load with the first syntax problem to word; most scans have none.
let syntax;
const syntaxAt = (text, at) => (syntax ??= require('./syntax.js')).syntaxAt(text, at);
const tokenAt = (text, at) => (syntax ??= require('./syntax.js')).tokenAt(text, at);
const { escapeText } = require('./escape.js');

// Every reason a scan reports, with the words of the reason alone (used where the text at the
// place says nothing more) and a description for rule lists (the ESLint plugin's). Every scan
// problem is an error: the text is not the catalogue it should be.
const PROBLEMS = {
  'not-an-object': { severity: 'error', words: 'not a JSON object', description: 'The file is not one JSON object: empty, an array, a string, a number or other text.' },
  'unexpected-end': { severity: 'error', words: 'file ends before the closing brace', description: 'The file ends inside a string or before the closing brace of an object or array.' },
  'bad-escape': { severity: 'error', words: 'invalid escape sequence', description: 'A string holds an escape JSON does not have, or half of a surrogate pair.' },
  'control-character': { severity: 'error', words: 'control character in a string', description: 'A string holds a raw control character (a tab, a line break) where JSON wants its escape.' },
  'skipped-text': { severity: 'error', words: 'not JSON here', description: 'Text that is not JSON: a trailing or missing comma, a comment, single quotes, a bare word.' },
  'not-a-string': { severity: 'error', words: 'value is not a string', description: 'A value where a message should be that is not a string: a number, a boolean, null (an object, in a flat catalogue).' },
  'lone-surrogate': { severity: 'error', words: 'key holds a lone surrogate, which reads as U+FFFD', description: 'A key holds a lone surrogate escape, which reads as U+FFFD.' },
  'too-deep': { severity: 'error', words: 'nested more than 64 levels deep: not read', description: 'Objects nested more than 64 levels deep, which are not read.' },
  'duplicate-key': { severity: 'error', words: 'duplicate key', description: 'A member name given twice in one object (at any depth): only the last is read.' },
  'key-collision': { severity: 'error', words: 'key already given through another path', description: 'A dotted name and a nested path that give the same key ("a.b" beside "a": {"b": …}).' },
  'missing-message': { severity: 'error', words: 'entry has no message string', description: 'A messages.json entry without its "message" string.' },
  'orphan-metadata': { severity: 'error', words: 'metadata for a message that does not exist', description: 'ARB metadata ("@name") of a message the file does not have: stale after a rename or removal.' },
  'bad-message': { severity: 'error', words: 'message cannot be read', description: 'A message that its placeholder syntax cannot read.' },
};

// A key in a message, quoted and escaped; one too long to escape within a string's bounds is cut.
const KEY_CUT = 1024;
function quotedKey(key) {
  try {
    return `"${escapeText(key)}"`;
  } catch {
    return `"${escapeText(key.slice(0, KEY_CUT))}…"`;
  }
}

const CONTROL_NAMES = { 0x09: ['tab', '\\t'], 0x0a: ['line feed', '\\n'], 0x0d: ['carriage return', '\\r'] };

function controlWords(code) {
  const named = CONTROL_NAMES[code];
  if (named !== undefined) return `raw ${named[0]} in a string (write it as ${named[1]})`;
  const hex = code.toString(16).padStart(4, '0');
  return `control character U+${hex.toUpperCase()} in a string (write it as \\u${hex})`;
}

function notAnObjectWords(text, at) {
  if (at >= text.length) return 'the file is empty: not a JSON object';
  const c = text.charCodeAt(at);
  if (c === 0x5b) return 'a JSON array, not an object';
  if (c === 0x22) return 'a JSON string, not an object';
  if (c === 0x2d || (c >= 0x30 && c <= 0x39)) return 'a JSON number, not an object';
  if (c === 0x74 || c === 0x66 || c === 0x6e) {
    const word = tokenAt(text, at);
    if (word === 'true' || word === 'false') return 'a JSON boolean, not an object';
    if (word === 'null') return 'JSON null, not an object';
  }
  return `not a JSON object: starts with \`${tokenAt(text, at)}\``;
}

function kindOfValue(text, at) {
  const c = text.charCodeAt(at);
  if (c === 0x7b) return 'an object';
  if (c === 0x5b) return 'an array';
  if (c === 0x74 || c === 0x66) return 'a boolean';
  if (c === 0x6e) return 'null';
  return 'a number';
}

function unexpectedEndWords(text, at) {
  const syntax = syntaxAt(text, at);
  if (syntax === null) return null;
  const { inString, closer } = syntax;
  if (inString) return 'file ends inside a string';
  return closer === null ? 'file ends before the catalogue starts' : `file ends before the closing \`${closer}\``;
}

// The end of the characters from `at` that make up `bytes` bytes of UTF-8, the one that crosses
// that count taken whole.
function bytesEnd(text, at, bytes) {
  let i = at;
  for (let counted = 0; counted < bytes && i < text.length; ) {
    const c = text.charCodeAt(i);
    const pair = c >= 0xd800 && c <= 0xdbff && i + 1 < text.length;
    counted += c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
    i += pair ? 2 : 1;
  }
  return i;
}

function badEscapeWords(text, at) {
  // The escape's backslash and what follows it: four hex digits for \u, else one character,
  // counted in bytes as the file holds them.
  const end = bytesEnd(text, at, text.charCodeAt(at + 1) === 0x75 ? 6 : 2);
  const shown = text.slice(at, end).replace(/[\x00-\x1f"]/g, '');
  if (/^\\u[dD][89a-fA-F][0-9a-fA-F]{2}$/.test(shown)) return `escape \`${shown}\` is half of a surrogate pair, without the other half`;
  return `invalid escape \`${shown}\` (JSON has \\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)`;
}

// The words that the text at the place gives, or null for those of the catalogue.
function textWords(problem, text, at) {
  if (!(at >= 0 && at <= text.length)) return null;
  switch (problem.reason) {
    case 'not-an-object':
      return notAnObjectWords(text, at);
    case 'unexpected-end':
      return unexpectedEndWords(text, at);
    case 'bad-escape':
      return at < text.length ? badEscapeWords(text, at) : null;
    case 'lone-surrogate':
      // At an escape's backslash the escape is shown; at a key's quote, the reason's own words.
      return text.charCodeAt(at) === 0x5c ? `${badEscapeWords(text, at)} (read as U+FFFD)` : null;
    case 'control-character':
      return at < text.length ? controlWords(text.charCodeAt(at)) : null;
    case 'skipped-text':
      return syntaxAt(text, at)?.fault ?? null;
    case 'not-a-string':
      return at < text.length ? `value${problem.key === undefined ? '' : ` of ${quotedKey(problem.key)}`} is ${kindOfValue(text, at)}, not a string` : null;
    default:
      return null;
  }
}

function catalogueWords(problem, earlier) {
  const key = problem.key === undefined ? '' : ` ${quotedKey(problem.key)}`;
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
      const name = problem.key?.startsWith('@') ? ` ${quotedKey(problem.key.slice(1))}` : '';
      return `metadata${key} for a message${name} that the file does not have`;
    }
    case 'bad-message':
      return `message cannot be read: ${problem.detail}`;
    default:
      return PROBLEMS[problem.reason]?.words ?? problem.reason;
  }
}

// The messages of each key that a repeated or colliding key's words may name, in text order, made
// once per scan. Only keys of the length of such a problem's key, and of at most KEY_CUT units,
// are read: a key is a string of parts that reading it joins, and joining every key of a deep
// catalogue under a long name would cost memory of messages × key length.
const messagesByKey = new WeakMap();

function messagesOf(messages, key) {
  let byKey = messagesByKey.get(messages);
  if (byKey === undefined) {
    const lengths = new Set();
    for (const p of messages.problems ?? []) if (named(p)) lengths.add(p.key.length);
    byKey = new Map();
    for (const m of messages) {
      if (!lengths.has(m.key.length)) continue;
      const same = byKey.get(m.key);
      if (same === undefined) byKey.set(m.key, [m]);
      else same.push(m);
    }
    messagesByKey.set(messages, byKey);
  }
  return byKey.get(key) ?? [];
}

const named = (problem) =>
  (problem.reason === 'duplicate-key' || problem.reason === 'key-collision') && problem.key !== undefined && problem.key.length <= KEY_CUT;
const before = (m, problem) => m.line < problem.line || (m.line === problem.line && m.col < problem.col);
const samePath = (a, b) => a.length === b.length && a.every((segment, i) => segment === b[i]);

// Where a repeated key was first given, or the earlier message that a colliding key meets (the
// last one before it through another path), when a message before the problem has it.
function earlierMessage(problem, messages) {
  if (!named(problem)) return null;
  const same = messagesOf(messages, problem.key);
  const first = same.findIndex((m) => !before(m, problem));
  const earlier = first < 0 ? same : same.slice(0, first);
  if (earlier.length === 0) return null;
  if (problem.reason === 'duplicate-key' || first < 0) return earlier[0];
  // The problem stands at its own message's key; that message comes next.
  const own = same[first].path;
  for (let i = earlier.length - 1; i >= 0; i--) if (!samePath(earlier[i].path, own)) return earlier[i];
  return earlier[0];
}

/**
 * `problem` ({ reason, line, col, key?, … }) with its `severity` and `message` added: the words
 * for the text at `offset` of `text` (the scanned text, UTF-16 units) where the reason's words
 * depend on it, else those of the catalogue whose `messages` the scan found. Returns `problem`.
 */
function describedProblem(problem, offset, text, messages) {
  problem.severity = PROBLEMS[problem.reason]?.severity ?? 'error';
  problem.message = textWords(problem, text, offset) || catalogueWords(problem, earlierMessage(problem, messages));
  return problem;
}

/** The same for the problems without a message yet (the placeholder readers' bad-message ones). */
function describeRemaining(problems, text, messages) {
  for (const problem of problems) if (problem.message === undefined) describedProblem(problem, -1, text, messages);
}

module.exports = { PROBLEMS, describedProblem, describeRemaining };
