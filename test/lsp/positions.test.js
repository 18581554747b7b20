'use strict';
// The conversion of the checks' places (a line and a byte column) into UTF-16 offsets, against
// the scanner's own UTF-16 offsets of the same messages: generated catalogues with characters of
// every width, CR LF lines and hostile texts, asked in text order and in reverse. And its cost:
// places asked in text order on a one-line (minified) catalogue take one pass, not a pass each.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { ColumnCursor } = require('../../lib/lsp/positions.js');
const { generate } = require('../support/generate.js');
const { hostileTexts } = require('../support/hostile-texts.js');
const { scanCatalog } = require('../..');

const minified = (entries) => JSON.stringify(JSON.parse(generate({ entries })));

test("a line and byte column is the offset the scanner gives for the message there, in any order", () => {
  const texts = [
    ['generated', generate({ entries: 400 })],
    ['generated, CR LF', generate({ entries: 400, crlf: true })],
    ['minified', minified(400)],
    ...[...hostileTexts({ count: 40, seed: 7 })].map(({ kind, text }) => [kind, text]),
  ];
  for (const [name, text] of texts) {
    const messages = scanCatalog(text, { ranges: true });
    for (const order of [messages, [...messages].reverse()]) {
      const cursor = new ColumnCursor(text);
      for (const m of order) assert.equal(cursor.offsetOf(m.line, m.col), m.valueStart, `${name}: ${JSON.stringify(m.key)}`);
    }
  }
});

test('places asked in text order on one line cost one pass over it', () => {
  const walked = (entries) => {
    const text = minified(entries);
    const cursor = new ColumnCursor(text);
    for (const m of scanCatalog(text, { ranges: true })) cursor.offsetOf(m.line, m.col);
    return cursor.walked;
  };
  const [small, large] = [walked(2000), walked(4000)];
  assert.ok(large / small < 2.5, `2,000 messages: ${small} units walked; 4,000: ${large}`);
});
