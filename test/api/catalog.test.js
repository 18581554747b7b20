'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const msgscan = require('../..');
const { scanCatalog, scanCatalogFile, scanJson, scanJsonFile } = msgscan;
const { generateCatalogue, referenceMessages } = require('../support/catalogues.js');
const { generate } = require('../support/generate.js');
const { hostileTexts } = require('../support/hostile-texts.js');
const { addonPath, corpusFiles, root, tempDir, underSanitizer } = require('../support/common.js');
const { textPositions } = require('../support/text-positions.js');

// A text as the scan gives it: U+FFFD for each lone surrogate.
const wellFormed = (text) => text.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g, '\ufffd');

// Every message's ranges hold its tokens, and its line and column are those of its value.
function checkPositions(text, result, what) {
  const at = textPositions(text).place;
  for (const m of result) {
    assert.equal(wellFormed(JSON.parse(text.slice(m.valueStart, m.valueEnd))), m.value, what);
    assert.deepEqual({ line: m.line, col: m.col }, at(m.valueStart), `${what}: ${m.key}`);
    const last = m.path.at(-1);
    if (typeof last === 'number') assert.deepEqual([m.keyStart, m.keyEnd], [m.valueStart, m.valueEnd], what);
    else assert.equal(wellFormed(JSON.parse(text.slice(m.keyStart, m.keyEnd))), last, what);
  }
  for (const p of result.problems) assert.deepEqual({ line: p.line, col: p.col }, at(p.offset), what);
}

const fields = ({ key, path, value, description }) =>
  description === undefined ? { key, path, value } : { key, path, value, description };

test('every layout gives exactly the messages of a plain walk over JSON.parse, at their places', () => {
  let messages = 0;
  const variants = [
    ...['flat', 'nested', 'messages', 'arb'].flatMap((layout) =>
      [1, 2, 3, 4, 5, 6].map((seed) => ({ layout, seed, messages: 20 + seed * 40, depth: 1 + seed, indent: seed % 3 })),
    ),
    { layout: 'messages', seed: 9, messages: 50, formatjs: true },
  ];
  for (const options of variants) {
    const text = generateCatalogue(options);
    for (const separator of ['.', '/', '::']) {
      const what = `${JSON.stringify(options)} separator ${separator}`;
      const reference = referenceMessages(text, options.layout, separator);
      const result = scanCatalog(text, { separator, ranges: true });
      assert.equal(result.layout, options.layout, what);
      assert.deepEqual(result.map(fields), reference.messages, what);
      assert.equal(result.complete, reference.complete, `${what}: ${JSON.stringify(result.problems)}`);
      if (!result.complete) assert.ok(result.problems.every((p) => p.reason === 'key-collision'), what);
      checkPositions(text, result, what);
      messages += result.length;
    }
  }
  assert.ok(messages > 10000, 'the catalogues hold messages');
});

// The escapes of a text that JSON.parse reads, in order (every backslash starts one there).
const escapesOf = (text) => [...text.matchAll(/\\(?:u([0-9a-fA-F]{4})|[^u])/g)].map((m) => ({ at: m.index, unit: m[1] === undefined ? -1 : parseInt(m[1], 16), length: m[0].length }));

test('lone surrogate escapes: the messages of a walk over JSON.parse, U+FFFD for each, each one a problem at its place', () => {
  let lone = 0;
  for (const layout of ['nested', 'flat', 'messages', 'arb']) {
    for (const seed of [1, 2, 3]) {
      // The generated catalogue's pairs parted, the same in every name and value: U+1F600's
      // high half before `\u0041`, U+1F389's low half after it.
      const text = generateCatalogue({ layout, seed, messages: 150, depth: 4 }).replace(
        /\\(?:u([0-9a-fA-F]{4})|[^u])/g,
        (escape, digits) => (digits !== undefined && ['de00', 'd83c'].includes(digits.toLowerCase()) ? '\\u0041' : escape),
      );
      const expected = [];
      const escapes = escapesOf(text);
      escapes.forEach(({ at, unit }, i) => {
        const high = unit >= 0xd800 && unit <= 0xdbff;
        const low = unit >= 0xdc00 && unit <= 0xdfff;
        const before = escapes[i - 1];
        const after = escapes[i + 1];
        const pairedHigh = high && after !== undefined && after.at === at + 6 && after.unit >= 0xdc00 && after.unit <= 0xdfff;
        const pairedLow = low && before !== undefined && before.at === at - 6 && before.unit >= 0xd800 && before.unit <= 0xdbff;
        if ((high && !pairedHigh) || (low && !pairedLow)) expected.push(at);
      });
      const what = `${layout} ${seed}`;
      const result = scanCatalog(text, { layout, ranges: true });
      const reference = referenceMessages(text, layout);
      const scanned = ({ key, path, value, description }) =>
        description === undefined ? { key, path, value } : { key, path, value, description };
      const wellFormedMessage = ({ key, path, value, description }) =>
        scanned({ key: wellFormed(key), path: path.map((s) => (typeof s === 'string' ? wellFormed(s) : s)), value: wellFormed(value), description: description && wellFormed(description) });
      assert.deepEqual(result.map(scanned), reference.messages.map(wellFormedMessage), what);
      // Every lone escape that the layout reads: all of them but those of ARB metadata and of
      // a messages entry's members other than its message and description.
      const found = result.problems.filter((p) => p.reason === 'lone-surrogate').map((p) => p.offset);
      assert.ok(found.every((at) => expected.includes(at)), what);
      if (layout === 'nested' || layout === 'flat') assert.deepEqual(found, expected, what);
      assert.ok(result.problems.every((p) => ['lone-surrogate', 'key-collision', 'not-a-string'].includes(p.reason)), what);
      checkPositions(text, result, what);
      lone += found.length;
    }
  }
  assert.ok(lone > 50, `only ${lone} lone surrogates`);
});

test('each layout read as another gives that layout\'s messages and says where the shape differs', () => {
  for (const written of ['flat', 'nested', 'messages', 'arb']) {
    const text = generateCatalogue({ layout: written, messages: 60, depth: 3, seed: 21 });
    for (const layout of ['flat', 'nested', 'messages', 'arb']) {
      const reference = referenceMessages(text, layout);
      const result = scanCatalog(text, { layout, ranges: true });
      assert.equal(result.layout, layout);
      assert.deepEqual(result.map(fields), reference.messages, `${written} as ${layout}`);
      assert.equal(result.complete, reference.complete, `${written} as ${layout}`);
      checkPositions(text, result, `${written} as ${layout}`);
    }
  }
});

test('flat texts: scanCatalog gives the entries and the departure of scanJson', () => {
  const compare = (text, what) => {
    const flat = scanJson(text, { ranges: true });
    const catalog = scanCatalog(text, { layout: 'flat', ranges: true });
    // scanJson's keys are as written, the catalogue's decoded.
    const entries = (list, end) =>
      list.filter((e) => e.valueEnd < end).map(({ value, line, col, keyStart, keyEnd, valueStart, valueEnd }) => ({
        value, line, col, keyStart, keyEnd, valueStart, valueEnd,
      }));
    const found = catalog.problems.find((p) => p.reason !== 'duplicate-key');
    const firstProblem = found && { reason: found.reason, line: found.line, col: found.col, offset: found.offset };
    const end = flat.problem === undefined ? Infinity : flat.problem.offset;
    // The places and reasons agree; the words may not (only the catalogue names a key).
    const departure = flat.problem && { reason: flat.problem.reason, line: flat.problem.line, col: flat.problem.col, offset: flat.problem.offset };
    if (flat.complete) {
      assert.deepEqual(catalog.problems.filter((p) => p.reason !== 'duplicate-key'), [], what);
    } else if (flat.problem.reason === 'lone-surrogate' && firstProblem.offset > flat.problem.offset) {
      // A key's raw lone surrogate, which the flat scan reports at the key's opening quote, after
      // a fault in that key where the full grammar stops first.
      assert.ok(['bad-escape', 'control-character', 'unexpected-end', 'lone-surrogate'].includes(firstProblem.reason), what);
    } else if (firstProblem.reason === 'lone-surrogate' && firstProblem.offset < flat.problem.offset) {
      // A raw one in a key of a member that the flat scan does not read as an entry (cut short).
      assert.ok(text.codePointAt(firstProblem.offset) === 0x22, what);
    } else if (flat.problem.reason === 'not-a-string' && firstProblem.reason === 'skipped-text') {
      // Where no JSON value starts at all, the full grammar says skipped-text.
      assert.deepEqual({ ...firstProblem, reason: 'not-a-string' }, departure, what);
    } else {
      assert.deepEqual(firstProblem, departure, what);
    }
    // scanJson stops quietly at the first entry it cannot read, so before the departure its
    // entries begin the catalogue's; with none, they are all of them.
    const before = entries(flat, end);
    assert.deepEqual(entries(catalog, end).slice(0, flat.complete ? undefined : before.length), before, what);
    if (flat.complete) {
      assert.deepEqual(catalog.map((m) => m.key), flat.map((e) => JSON.parse(`"${e.key}"`)), what);
    }
  };
  let texts = 0;
  for (const { kind, text } of hostileTexts({ count: 6000, seed: 31 })) {
    compare(text, `${kind}: ${JSON.stringify(text)}`);
    texts++;
  }
  const small = generate({ entries: 40, seed: 5 });
  for (let cut = 0; cut <= small.length; cut += 7) compare(small.slice(0, cut), `cut at ${cut}`);
  for (const file of corpusFiles()) {
    const text = fs.readFileSync(file, 'utf8');
    compare(text, file);
    const read = scanCatalogFile(file, { ranges: true });
    assert.equal(read.layout, 'flat', file);
    assert.deepEqual([...read], [...scanCatalog(text, { ranges: true })], file);
    assert.deepEqual(read.map((m) => m.value), [...scanJsonFile(file)].map((e) => e.value), file);
    checkPositions(text, read, file);
  }
  assert.ok(texts > 0);
});

test('automatic detection looks at the top-level members only', () => {
  const cases = [
    ['{}', 'flat'],
    ['{"a": "x", "b": "y"}', 'flat'],
    ['{"a": {"b": "x"}}', 'nested'],
    ['{"a": {"message": "x"}, "b": {"message": "y", "description": "d"}}', 'messages'],
    ['{"a": {"defaultMessage": "x"}, "b": {"defaultMessage": "y"}}', 'messages'],
    ['{"a": {"message": "x"}, "b": {"defaultMessage": "y"}}', 'nested'],
    ['{"a": {"message": 5}}', 'nested'],
    ['{"@@locale": "de"}', 'arb'],
    ['{"a": "x", "@a": {"description": "d"}}', 'arb'],
    ['{"@a": {"description": "d"}, "a": "x"}', 'arb'],
    ['{"@a": {"description": "d"}, "b": "x"}', 'nested'],
    ['{"a": "x", "@a": "y"}', 'flat'],
    ['{"\\u0040\\u0040locale": "de"}', 'arb'],
    ['{"a": [ "x" ]}', 'nested'],
    ['{"a": "x", "b": 5}', 'nested'],
  ];
  for (const [text, layout] of cases) assert.equal(scanCatalog(text).layout, layout, text);
  const dir = tempDir();
  try {
    const file = path.join(dir, 'app_en.arb');
    fs.writeFileSync(file, '{"title": "Hi"}');
    const read = scanCatalogFile(file);
    assert.equal(read.layout, 'arb');
    assert.equal(scanCatalogFile(file, { layout: 'flat' }).layout, 'flat');
    assert.equal(scanCatalogFile(new URL(`file://${file}`)).layout, 'arb');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('each problem at its place, with its key; the syntax problems stop the scan', () => {
  // [text, layout, problems as "reason line:col key", messages' keys]
  const cases = [
    ['[]', 'auto', ['not-an-object 1:1'], []],
    ['', 'auto', ['not-an-object 1:1'], []],
    ['{"a": "x", "b": "y', 'auto', ['unexpected-end 1:19'], ['a']],
    ['{"a": {"b": ["x"', 'auto', ['unexpected-end 1:17'], ['a.b.0']],
    ['{"a": 12', 'auto', ['not-a-string 1:7 a', 'unexpected-end 1:9'], []],
    ['{"a": tru', 'auto', ['unexpected-end 1:10'], []],
    ['{"a": "x", "b": "\\x41", "c": "z"}', 'auto', ['bad-escape 1:18'], ['a']],
    ['{"a": "\\uDE00", "b": {"\\ud800x": "y"}}', 'auto', ['lone-surrogate 1:8 a', 'lone-surrogate 1:24 b.\ufffdx'], ['a', 'b.\ufffdx']],
    ['{"\ud800": "x", "\udbff": "y", "\ud800": "z"}', 'auto', ['lone-surrogate 1:2 \ufffd', 'lone-surrogate 1:14 \ufffd', 'duplicate-key 1:26 \ufffd', 'lone-surrogate 1:26 \ufffd'], ['\ufffd', '\ufffd', '\ufffd']],
    ['{"a": {"b": "x"}, "a.b": "y", "a": {"b": "z"}}', 'auto', ['key-collision 1:19 a.b', 'duplicate-key 1:31 a', 'key-collision 1:37 a.b'], ['a.b', 'a.b', 'a.b']],
    ['{"a.b": "x", "a": {"b": "y"}, "a": {"b": "z"}}', 'auto', ['key-collision 1:20 a.b', 'duplicate-key 1:31 a', 'key-collision 1:37 a.b'], ['a.b', 'a.b', 'a.b']],
    [`{"a": ${'{"a": '.repeat(63)}{"x": "deep", "y": "deeper"}${'}'.repeat(63)}, "b": "x"}`, 'auto', [`too-deep 1:${6 * 64 + 1} ${Array(64).fill('a').join('.')}`], ['b']],
    [`{"a": ${'['.repeat(63)}"x", ["y"]${']'.repeat(63)}}`, 'auto', [`too-deep 1:${7 + 63 + 5} a${'.0'.repeat(62)}.1`], [`a${'.0'.repeat(63)}`]],
    ['{"a": "x",\n "b": "y\tz"}', 'auto', ['control-character 2:9'], ['a']],
    ['{"a": "x",}', 'auto', ['skipped-text 1:10'], ['a']],
    ['{"a": ["x",]}', 'auto', ['skipped-text 1:11'], ['a.0']],
    ['{"a": "x" "b": "y"}', 'auto', ['skipped-text 1:11'], ['a']],
    ['{"a": "x"} x', 'auto', ['skipped-text 1:12'], ['a']],
    ['{"a": 01}', 'auto', ['not-a-string 1:7 a', 'skipped-text 1:8'], []],
    ['{"a": -}', 'auto', ['skipped-text 1:7'], []],
    ['{"a": nul}', 'auto', ['skipped-text 1:7'], []],
    ['{a: "x"}', 'auto', ['skipped-text 1:2'], []],
    ['{"a": "x", "n": 5, "o": {"p": "q"}}', 'flat', ['not-a-string 1:17 n', 'not-a-string 1:25 o'], ['a']],
    ['{"a": {"b": [true, "x", null]}}', 'nested', ['not-a-string 1:14 a.b.0', 'not-a-string 1:25 a.b.2'], ['a.b.1']],
    ['{"a": "x",\n "\\u0061": "y"}', 'auto', ['duplicate-key 2:2 a'], ['a', 'a']],
    ['{"o": {"k": "x", "k": "y"}}', 'auto', ['duplicate-key 1:18 o.k'], ['o.k', 'o.k']],
    ['{"a.b": "x", "a": {"b": "y"}}', 'auto', ['key-collision 1:20 a.b'], ['a.b', 'a.b']],
    ['{"a": {"description": "d"}, "b": {"message": "m"}}', 'messages', ['missing-message 1:2 a'], ['b']],
    ['{"a": "x", "b": {"message": 3}}', 'messages', ['missing-message 1:2 a', 'not-a-string 1:29 b.message'], []],
    ['{"@@locale": "fr", "@gone": {"description": "d"}, "a": "x"}', 'auto', ['orphan-metadata 1:20 @gone'], ['a']],
    ['{"a": "x", "@b": {}, "n": 1, "@n": {}}', 'arb', ['orphan-metadata 1:12 @b', 'not-a-string 1:27 n'], ['a']],
  ];
  for (const [text, layout, problems, keys] of cases) {
    const result = scanCatalog(text, { layout, ranges: true });
    const shown = result.problems.map((p) => `${p.reason} ${p.line}:${p.col}${p.key === undefined ? '' : ` ${p.key}`}`);
    assert.deepEqual(shown, problems, text);
    assert.deepEqual(result.map((m) => m.key), keys, text);
    assert.equal(result.complete, false, text);
    checkPositions(text, result, text);
  }
});

test('descriptions, locale and decoded names of the messages and ARB layouts', () => {
  const extension = scanCatalog(
    '{"extName": {"message": "Tab \\"Saver\\"", "description": "The name"},\n "a\\u00e9": {"description": "d", "message": "x", "placeholders": {"n": {"content": "$1"}}}}',
  );
  assert.equal(extension.layout, 'messages');
  assert.deepEqual(extension.map(fields), [
    { key: 'extName', path: ['extName'], value: 'Tab "Saver"', description: 'The name' },
    { key: 'aé', path: ['aé'], value: 'x', description: 'd' },
  ]);
  const arb = scanCatalog('{"@hi": {"description": "Gr\\u00fc\\u00df"}, "hi": "Hallo", "@@locale": "de_CH", "bye": "Tsch\\u00fcss"}');
  assert.deepEqual([arb.layout, arb.locale, arb.complete], ['arb', 'de_CH', true]);
  assert.deepEqual(arb.map(fields), [
    { key: 'hi', path: ['hi'], value: 'Hallo', description: 'Grüß' },
    { key: 'bye', path: ['bye'], value: 'Tschüss' },
  ]);
  assert.equal(scanCatalog('{"a": "x"}').locale, undefined);
  // Lone surrogates read as U+FFFD in names and values alike, at unchanged offsets.
  const lone = scanCatalog('{"k\ud800": {"v": "x\udfff"}}', { ranges: true });
  assert.deepEqual(lone.map(fields), [{ key: 'k\ufffd.v', path: ['k\ufffd', 'v'], value: 'x\ufffd' }]);
  assert.deepEqual([lone[0].valueStart, lone[0].valueEnd], [13, 17]);
});

test('a million levels deep scans without exhausting the stack, reading 64 of them', () => {
  const depth = 1_000_000;
  const key = Array(64).fill('a').join('.');
  const objects = `${'{"a":'.repeat(depth)}"x"${'}'.repeat(depth)}`;
  const deep = scanCatalog(objects);
  assert.deepEqual([deep.length, deep.problems], [0, [{ reason: 'too-deep', line: 1, col: 64 * 5 + 1, key, severity: 'error', message: 'nested more than 64 levels deep: not read' }]]);
  const arrays = `{"a":${'['.repeat(depth)}"x"${']'.repeat(depth)}, "b": "y"}`;
  const inArrays = scanCatalog(arrays);
  assert.deepEqual([inArrays.map((m) => m.key), inArrays.problems.map((p) => [p.reason, p.col])], [['b'], [['too-deep', 6 + 63]]]);
  const open = scanCatalog(`{"a":${'['.repeat(depth)}`);
  assert.deepEqual(open.problems.map((p) => [p.reason, p.col]), [['too-deep', 6 + 63], ['unexpected-end', depth + 6]]);
  assert.deepEqual(scanCatalog('['.repeat(depth)).problems, [{ reason: 'not-an-object', line: 1, col: 1, severity: 'error', message: 'a JSON array, not an object' }]);
});

// Each in a child process with a heap and a time far beyond what the scan needs (some 60 ms and
// 30 MB, and 600 ms and 400 MB); before, the first ran out of any heap (a path array of every
// depth for each message) and the second took time quadratic in the text (both keys built for
// each message of a repeated object).
test('hostile catalogues scan in memory and time linear in the text', () => {
  const cases = [
    [
      'a deep object of many messages',
      `const text = '{"a":'.repeat(25000) + '{' + Array.from({ length: 25000 }, (_, i) => '"x' + i + '":""').join() + '}' + '}'.repeat(25000);
       const r = scanCatalog(text);
       out = [r.length, r.problems.map((p) => p.reason + ' ' + p.col)];`,
      [0, ['too-deep 321']],
    ],
    [
      'an object under a long name, given twice',
      `const inner = '{' + Array.from({ length: 400000 }, (_, i) => '"x' + i + '": ""').join() + '}';
       const name = 'n'.repeat(3200000);
       const r = scanCatalog('{"' + name + '": ' + inner + ', "' + name + '": ' + inner + '}');
       out = [r.length, r.problems.map((p) => p.reason)];`,
      [800000, ['duplicate-key']],
    ],
  ];
  for (const [what, body, expected] of cases) {
    const source = `const { scanCatalog } = require(${JSON.stringify(root)}); let out; ${body} process.stdout.write(JSON.stringify(out));`;
    const child = spawnSync(process.execPath, ['--max-old-space-size=1024', '-e', source], {
      encoding: 'utf8',
      timeout: underSanitizer ? 120_000 : 15_000, // the sanitizer's build runs some five times slower
      killSignal: 'SIGKILL',
    });
    assert.equal(child.signal, null, `${what}: ended by ${child.signal} (time)`);
    assert.equal(child.status, 0, `${what}: ${child.stderr.slice(0, 300)}`);
    assert.deepEqual(JSON.parse(child.stdout), expected, what);
  }
});

test('bad arguments throw TypeErrors as Node does; files fail as scanJsonFile fails', () => {
  const invalid = (code) => ({ name: 'TypeError', code });
  assert.throws(() => scanCatalog(5), invalid('ERR_INVALID_ARG_TYPE'));
  assert.throws(() => scanCatalog('{}', null), invalid('ERR_INVALID_ARG_TYPE'));
  assert.throws(() => scanCatalog('{}', { layout: 3 }), invalid('ERR_INVALID_ARG_TYPE'));
  assert.throws(() => scanCatalog('{}', { separator: 1 }), invalid('ERR_INVALID_ARG_TYPE'));
  assert.throws(() => scanCatalog('{}', { ranges: 'yes' }), invalid('ERR_INVALID_ARG_TYPE'));
  assert.throws(() => scanCatalog('{}', { layout: 'xml' }), {
    ...invalid('ERR_INVALID_ARG_VALUE'),
    message: "The property 'options.layout' must be one of: 'auto', 'flat', 'nested', 'messages', 'arb'. Received 'xml'",
  });
  assert.throws(() => scanCatalogFile(3), invalid('ERR_INVALID_ARG_TYPE'));
  assert.throws(() => scanCatalogFile(path.join(root, 'no-such.json')), { code: 'ENOENT' });
  const dir = tempDir();
  try {
    const file = path.join(dir, 'latin1.json');
    fs.writeFileSync(file, Buffer.from([0x7b, 0x22, 0xe9, 0x22, 0x3a, 0x22, 0x22, 0x7d]));
    assert.throws(() => scanCatalogFile(file), invalid('ERR_ENCODING_INVALID_ENCODED_DATA'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the declared problem reasons are the ones the library reports', () => {
  const declared = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const union = /export type CatalogProblemReason =([^;]*);/.exec(declared)[1];
  const names = [...union.matchAll(/'([a-z-]+)'/g)].map((m) => m[1]);
  // bad-message is the placeholder readers' (lib/placeholders), after the scan's own.
  assert.deepEqual(names, [...require(addonPath).catalogProblemReasons, 'bad-message']);
});
