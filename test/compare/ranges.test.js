'use strict';
// compareCatalogs with ranges: each finding's start and end (and baseStart, baseEnd) held
// against an independent oracle of text positions: start lies at the finding's line and byte
// column, end at a character boundary past it, over generated catalogues of every layout
// (non-ASCII and four-byte text, escapes, CR LF, a byte order mark) whose translations drop,
// add and damage messages so that every rule reports.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { scanCatalog, compareCatalogs, setMessage, removeMessage, applyEdits } = require('../..');
const { generateCatalogue } = require('../support/catalogues.js');
const { makeRandom } = require('../support/generate.js');
const { textPositions } = require('../support/text-positions.js');

// Values that give the rules something to report against most base values.
const DAMAGED = [
  '', ' leading', 'trailing ', 'Ä {other} 😀', '{n, plural, one {# 名前} other {#}}', '{n, plural, one {#} two {#} few {#} other {#}}',
  'é {name, number}', '<b>ü</b> {{count}}', 'Hallo {name', '{n, selectordinal, other {#.}}', '🙂 \\ {x} <0>k</0>',
];

// A translation of `base`: some messages gone, some values replaced, some keys added.
function translate(text, layout, random) {
  const options = { layout };
  // From the last message back, so that a removed array element shifts none still to be edited.
  for (const message of [...scanCatalog(text, options)].reverse()) {
    const r = random.next();
    const path = message.path;
    if (r < 0.15) text = applyEdits(text, removeMessage(text, path, options));
    else if (r < 0.55) text = applyEdits(text, setMessage(text, path, random.pick(DAMAGED), options));
  }
  for (let k = 0; k < 3; k++) text = applyEdits(text, setMessage(text, [`extra ${k} ü`], random.pick(DAMAGED), options));
  return text;
}

function checkSpan(positions, start, end, line, col, what) {
  assert.equal(Number.isInteger(start) && Number.isInteger(end) && start <= end, true, what);
  assert.deepEqual(positions.place(start), { line, col }, what);
  positions.place(end); // a character boundary of the text, or it throws
}

test("each finding's range starts at its line and column and ends at a character boundary", () => {
  const random = makeRandom(0x72616e67);
  const reasons = new Set();
  for (const layout of ['nested', 'flat', 'arb', 'messages']) {
    for (let round = 0; round < 6; round++) {
      const seed = 1000 * round + layout.length;
      let baseText = generateCatalogue({ layout, messages: 60, seed, indent: round % 3 });
      let text = translate(baseText, layout, random);
      if (round % 2 === 1) [baseText, text] = [baseText.replace(/\n/g, '\r\n'), `\uFEFF${text.replace(/\n/g, '\r\n')}`];
      // ICU reads tags as placeholders; i18next leaves them to the markup rule.
      const placeholders = round % 3 === 2 ? 'i18next' : 'icu';
      const options = { layout, placeholders, ranges: true };
      const base = scanCatalog(baseText, options);
      const translation = scanCatalog(text, options);
      const findings = compareCatalogs(base, translation, { locale: 'cs', ranges: true, rules: { 'missing-rare-plural-form': 'warn' } });
      const own = textPositions(text);
      const theirs = textPositions(baseText);
      for (const f of findings) {
        const what = `${layout} ${round}: ${f.reason} ${JSON.stringify(f.key)}`;
        assert.equal(f.offset, f.start, what);
        checkSpan(own, f.start, f.end, f.line, f.col, what);
        if (f.baseLine !== undefined) checkSpan(theirs, f.baseStart, f.baseEnd, f.baseLine, f.baseCol, `${what} (base)`);
        else assert.equal(f.baseStart, undefined, what);
        reasons.add(f.reason);
      }
      // Without ranges the findings are the same, without the offsets.
      const plain = compareCatalogs(scanCatalog(baseText, { layout, placeholders }), scanCatalog(text, { layout, placeholders }), {
        locale: 'cs',
        rules: { 'missing-rare-plural-form': 'warn' },
      });
      const strip = ({ offset, start, end, baseStart, baseEnd, ...rest }) => rest;
      assert.deepEqual(plain, findings.map(strip), `${layout} ${round}`);
    }
  }
  const expected = ['missing-key', 'extra-key', 'bad-message', 'empty-translation', 'unknown-placeholder', 'placeholder-type', 'missing-placeholder'];
  expected.push('markup', 'whitespace', 'missing-plural-form', 'missing-rare-plural-form', 'extra-plural-form');
  assert.deepEqual(expected.filter((reason) => !reasons.has(reason)), []);
});

test('a finding covers what it is about', () => {
  const base = scanCatalog('{"a": "Hi {name}", "m": {"x": "X"}, "n": "{n, plural, one {#} other {#}}"}', { placeholders: 'icu', ranges: true });
  const text = '{"a": "Grüß {nom}", "b": "😀", "n": "{n, plural, one {#} other {#}}", "m": {}}';
  const translation = scanCatalog(text, { placeholders: 'icu', ranges: true });
  const covered = compareCatalogs(base, translation, { locale: 'cs', ranges: true }).map((f) => [f.reason, text.slice(f.start, f.end)]);
  assert.deepEqual(covered, [
    ['missing-placeholder', '"Grüß {nom}"'],
    ['unknown-placeholder', '{nom}'],
    ['extra-key', '"😀"'],
    ['missing-plural-form', '{n, plural, one {#} other {#}}'],
    ['missing-key', '{'],
  ]);
  // No root object: the text's start, an empty range.
  const empty = compareCatalogs(base, scanCatalog('', { ranges: true }), { ranges: true }).find((f) => f.reason === 'missing-key');
  assert.deepEqual([empty.line, empty.col, empty.start, empty.end], [1, 1, 0, 0]);
});

test('ranges need scan results with ranges', () => {
  const withRanges = scanCatalog('{"a": "A"}', { ranges: true });
  const without = scanCatalog('{"a": "A"}');
  assert.throws(() => compareCatalogs(without, withRanges, { ranges: true }), { code: 'ERR_INVALID_ARG_VALUE', message: /"base" argument/ });
  assert.throws(() => compareCatalogs(withRanges, without, { ranges: true }), { code: 'ERR_INVALID_ARG_VALUE', message: /"translation" argument/ });
  assert.throws(() => compareCatalogs(withRanges, withRanges, { ranges: 1 }), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.equal(compareCatalogs(without, scanCatalog('{}'), { ranges: false })[0].start, undefined);
});
