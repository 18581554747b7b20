'use strict';
// findKeyUsages against a real parser (oxc-parser, walked by oxc_reference.js): the same calls,
// keys, ranges and dynamic marks, on generated files full of hostile constructs and on the
// repository's own JavaScript.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { makeFindKeyUsages, makeReadSource } = require('../../lib/usage');
const { decodeUsages } = require('../../lib/usage/decode');
const { toWellFormed } = require('../../lib/scan');
const { generateSource } = require('./generate');
const { loadReference } = require('./oxc_reference');

const root = path.resolve(__dirname, '..', '..');
const builds = { native: require('../../lib/native'), wasm: require('../../lib/wasm') };
const presets = { i18next: require('../../lib/usage/presets/i18next'), formatjs: require('../../lib/usage/presets/formatjs') };

// A usage as the reference gives it: i18next's namespace joined back to its key.
function plain(usage) {
  const key = usage.namespace === undefined ? usage.key : `${usage.namespace}:${usage.key}`;
  return { key, start: usage.start, end: usage.end, dynamic: usage.dynamic === true };
}

// The first usage where the two differ, with the text around it, for the message.
function firstDifference(source, found, expected) {
  for (let i = 0; i < Math.max(found.length, expected.length); i++) {
    if (JSON.stringify(found[i]) !== JSON.stringify(expected[i])) {
      const at = (expected[i] ?? found[i]).start;
      return `found ${JSON.stringify(found[i])}, oxc ${JSON.stringify(expected[i])} at ${JSON.stringify(source.slice(at - 40, at + 40))}`;
    }
  }
  return '';
}

// The test with oxc's reading, or skipped where oxc-parser does not load.
function withReference(name, body) {
  test(name, async (t) => {
    const referenceUsages = await loadReference();
    if (referenceUsages === null) return t.skip('oxc-parser does not load on this Node.js');
    body(referenceUsages);
  });
}

for (const [build, scan] of Object.entries(builds)) {
  const findKeyUsages = makeFindKeyUsages(scan);
  const seeds = build === 'native' ? 300 : 60;
  for (const [preset, rules] of Object.entries(presets)) {
    withReference(`${preset} on ${seeds} generated files agrees with oxc-parser (${build})`, (referenceUsages) => {
      let calls = 0;
      for (let seed = 1; seed <= seeds; seed++) {
        const source = generateSource(seed);
        const { usages: expected, errors } = referenceUsages(source, rules);
        assert.deepEqual(errors, [], `seed ${seed} generates valid JSX`);
        const found = findKeyUsages(source, { preset }).map(plain);
        assert.deepEqual(found, expected, `seed ${seed}: ${firstDifference(source, found, expected)}`);
        calls += expected.length;
      }
      assert.ok(calls > seeds * (preset === 'i18next' ? 30 : 3), `only ${calls} calls`);
    });
  }

  withReference(`the repository's own JavaScript: the calls it makes most agree with oxc-parser (${build})`, (referenceUsages) => {
    const rules = { calls: ['require', 'console.log', 'path.join', 'assert.equal', 'JSON.stringify', 'test', 'Math.max'].map((c) => [c]), attributes: [] };
    const text = rules.calls.map(([callee]) => `call\t${callee}\t`).join('\n');
    let calls = 0;
    for (const dir of ['lib', 'bench', 'test', 'scripts']) {
      for (const file of fs.readdirSync(path.join(root, dir), { recursive: true })) {
        if (!/\.(c|m)?js$/.test(file) || file.includes('node_modules')) continue;
        const source = fs.readFileSync(path.join(root, dir, file), 'utf8');
        const { usages: expected, errors } = referenceUsages(source, rules, 'file.js');
        if (errors.length > 0) continue;
        const found = decodeUsages(scan.scanUsages(source, text), scan).map(plain);
        assert.deepEqual(found, expected, `${dir}/${file}: ${firstDifference(source, found, expected)}`);
        calls += expected.length;
      }
    }
    assert.ok(calls > 1000, `only ${calls} calls`);
  });
}

// The string literals that are no key (readSource's literals, which count a key as used
// indirectly) against oxc's: every string Literal and template without expressions in the tree,
// JSX attribute strings among them, but those a usage starts at (a key, or the head of a dynamic
// one). A lone surrogate reads as U+FFFD, as in keys.
function referenceLiterals(referenceUsages, source, rules) {
  const { parseSync } = referenceUsages;
  const { usages } = referenceUsages(source, rules);
  const keyed = new Set(usages.map(({ start }) => start));
  const literals = [];
  const visit = (node) => {
    if (node === null || typeof node !== 'object') return;
    if (Array.isArray(node)) return node.forEach(visit);
    if (node.type === 'Literal' && typeof node.value === 'string') literals.push({ key: node.value, start: node.start, end: node.end });
    if (node.type === 'TemplateLiteral' && node.expressions.length === 0) literals.push({ key: node.quasis[0].value.cooked, start: node.start, end: node.end });
    for (const key in node) if (key !== 'start' && key !== 'end' && key !== 'type') visit(node[key]);
  };
  visit(parseSync('source.jsx', source).program);
  return literals
    .filter(({ start }) => !keyed.has(start))
    .map((literal) => ({ ...literal, key: toWellFormed(literal.key) }))
    .sort((a, b) => a.start - b.start);
}

for (const [build, scan] of Object.entries(builds)) {
  const readSource = makeReadSource(scan);
  withReference(`literals that are no key, on generated files, agree with oxc-parser (${build})`, (referenceUsages) => {
    let literals = 0;
    for (let seed = 1; seed <= (build === 'native' ? 200 : 40); seed++) {
      const source = generateSource(seed);
      const expected = referenceLiterals(referenceUsages, source, presets.i18next);
      const found = readSource(source).literals.map(({ key, start, end }) => ({ key, start, end }));
      assert.deepEqual(found, expected, `seed ${seed}: ${firstDifference(source, found, expected)}`);
      literals += expected.length;
    }
    assert.ok(literals > 1000, `only ${literals} literals`);
  });
}

withReference("literals that are no key, in the repository's own JavaScript, agree with oxc-parser", (referenceUsages) => {
  const readSource = makeReadSource(builds.native);
  let literals = 0;
  for (const dir of ['lib', 'bench', 'test', 'scripts']) {
    for (const file of fs.readdirSync(path.join(root, dir), { recursive: true })) {
      if (!/\.(c|m)?js$/.test(file) || file.includes('node_modules') || file.includes('fixtures')) continue;
      const source = fs.readFileSync(path.join(root, dir, file), 'utf8');
      if (referenceUsages.parseSync('file.js', source).errors.length > 0) continue;
      const expected = referenceLiterals(referenceUsages, source, presets.i18next);
      const found = readSource(source).literals.map(({ key, start, end }) => ({ key, start, end }));
      assert.deepEqual(found, expected, `${dir}/${file}: ${firstDifference(source, found, expected)}`);
      literals += expected.length;
    }
  }
  assert.ok(literals > 10000, `only ${literals} literals`);
});
