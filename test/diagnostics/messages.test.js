'use strict';
// Every problem carries its severity and its message, the words of the fault at its place: a
// table of texts, each with a mark (⟪) where its problem stands and the words expected there.
// The words depend on what comes before the place (a comma before `}` is a trailing comma, a
// string after a value a missing comma), so the texts vary that.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { scanCatalog, scanJson, compareCatalogs } = require('../..');

const MARK = '⟪';
const place = (marked) => ({ text: marked.replace(MARK, ''), at: marked.indexOf(MARK) });

const SYNTAX = [
  ['{"a":"b"⟪,}', 'trailing comma before `}`'],
  ['{"a":"b"⟪,\n}', 'trailing comma before `}`'],
  ['{"a":{"b":["c"⟪,]}}', 'trailing comma before `]`'],
  ['{"a":"b",⟪,"c":"d"}', 'two commas in a row'],
  ['{⟪,"a":"b"}', 'comma before the first member'],
  ['{"a":[⟪,"b"]}', 'comma before the first element'],
  ['{"a":"b" ⟪"c":"d"}', 'missing comma before `"c"`'],
  ['{"a":{"b":"c"} ⟪"d":"e"}', 'missing comma before `"d"`'],
  ['{"a" ⟪"b"}', 'missing `:` after the member name, found `"b"`'],
  ['{"a":⟪}', 'missing value after `:`'],
  ['{"a":"b"} ⟪x', "text after the catalogue's closing `}`: `x`"],
  ['{⟪a:"b"}', 'member name `a` not in double quotes'],
  ["{⟪'a':'b'}", 'member name in single quotes (JSON names take double quotes)'],
  ["{\"a\":⟪'b'}", 'string in single quotes (JSON strings take double quotes)'],
  ['{"a":"b", ⟪// note\n"c":"d"}', 'a comment: JSON has none'],
  ['{"a": ⟪/* note */ "b"}', 'a comment: JSON has none'],
  ['{"a":⟪-}', 'malformed number `-`'],
  ['{"a":⟪nope}', '`nope` is not a JSON value (a string takes double quotes)'],
  ['{"a":"b"⟪]', '`]` where `}` closes the object'],
  ['{"a":"b",⟪', 'file ends before the closing `}`'],
  ['{"a":["b"⟪', 'file ends before the closing `]`'],
  ['{"a":"b⟪', 'file ends inside a string'],
  ['⟪', 'the file is empty: not a JSON object'],
  ['\ufeff  ⟪', 'the file is empty: not a JSON object'],
  ['⟪["a"]', 'a JSON array, not an object'],
  ['⟪"a"', 'a JSON string, not an object'],
  ['⟪-1', 'a JSON number, not an object'],
  ['⟪false', 'a JSON boolean, not an object'],
  ['⟪null', 'JSON null, not an object'],
  ['⟪<xml/>', 'not a JSON object: starts with `<`'],
  ['{"a":"⟪\\x"}', 'invalid escape `\\x` (JSON has \\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)'],
  ['{"a":"⟪\\u12G4"}', 'invalid escape `\\u12G4` (JSON has \\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)'],
  ['{"a":"ж⟪\\é"}', 'invalid escape `\\é` (JSON has \\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)'],
  ['{"a":"⟪\\ud83d!"}', 'escape `\\ud83d` is half of a surrogate pair, without the other half (read as U+FFFD)'],
  ['{"a":"x⟪\ty"}', 'raw tab in a string (write it as \\t)'],
  ['{"a":"x⟪\ny"}', 'raw line feed in a string (write it as \\n)'],
  ['{"a":"😀⟪\u0001"}', 'control character U+0001 in a string (write it as \\u0001)'],
];

test('syntax problems: the words at their offsets, the same from both scans', () => {
  for (const [marked, words] of SYNTAX) {
    const { text, at } = place(marked);
    const [problem, ...more] = scanCatalog(text, { ranges: true }).problems;
    assert.deepEqual(more, [], marked);
    assert.deepEqual([problem.offset, problem.severity, problem.message], [at, 'error', words], marked);
    // The flat scan departs earlier where a value is no string; elsewhere it says the same.
    const flat = scanJson(text, { ranges: true }).problem;
    if (flat.reason === problem.reason) assert.deepEqual([flat.offset, flat.severity, flat.message], [at, 'error', words], marked);
    else assert.equal(flat.reason, 'not-a-string', marked);
  }
});

test('catalogue problems name their key and, for a repeated one, where it was first given', () => {
  const cases = [
    ['{"n":⟪1}', 'nested', 'value of "n" is a number, not a string'],
    ['{"o":{"p":⟪true}}', 'nested', 'value of "o.p" is a boolean, not a string'],
    ['{"q":⟪null}', 'nested', 'value of "q" is null, not a string'],
    ['{"a":⟪["x"]}', 'flat', 'value of "a" is an array, not a string'],
    ['{"t\\tab":⟪{}}', 'flat', 'value of "t\\tab" is an object, not a string'],
    ['{"a":"x",\n ⟪"a":"y"}', 'nested', 'duplicate key "a", first at 1:6'],
    ['{"a":{"b":"x"},⟪"a.b":"y"}', 'nested', 'key "a.b" is already the key of the message at 1:11 (a dotted name and a nested path give the same key)'],
    ['{⟪"@a":{},"b":"x"}', 'arb', 'metadata "@a" for a message "a" that the file does not have'],
    ['{⟪"a":{"description":"d"}}', 'messages', 'entry "a" has no "message" string'],
    ['{"a\u202e":⟪1}', 'flat', 'value of "a\\u202e" is a number, not a string'],
  ];
  for (const [marked, layout, words] of cases) {
    const { text, at } = place(marked);
    const problems = scanCatalog(text, { layout, ranges: true }).problems;
    assert.deepEqual(problems.map((p) => [p.offset, p.severity, p.message]), [[at, 'error', words]], marked);
  }
  // A collision names the earlier message through another path, not the first of its key, which
  // may be its own path given twice.
  const thrice = scanCatalog('{"a":{"b":"x"},"a.b":"y","a":{"b":"z"}}', { layout: 'nested' }).problems;
  assert.deepEqual(thrice.map((p) => p.message.replace(/ \(a dotted.*/, '')), [
    'key "a.b" is already the key of the message at 1:11',
    'duplicate key "a"',
    'key "a.b" is already the key of the message at 1:22',
  ]);
  // Over 1,024 units a key's first place is not looked for (keys of that length would be joined).
  const long = 'k'.repeat(2000);
  assert.equal(scanCatalog(`{"${long}":"x","${long}":"y"}`).problems[0].message, `duplicate key "${long}"`);
});

test('a bad-message problem and its finding say the same', () => {
  const result = scanCatalog('{"a": "Hi {name"}', { placeholders: 'icu' });
  const [problem] = result.problems;
  assert.deepEqual([problem.reason, problem.severity, problem.message], ['bad-message', 'error', `message cannot be read: ${problem.detail}`]);
  const [finding] = compareCatalogs(scanCatalog('{"a": "Hi {name}"}', { placeholders: 'icu' }), result, { locale: 'en' });
  assert.deepEqual([finding.reason, finding.severity, finding.message], [problem.reason, problem.severity, problem.message]);
});
