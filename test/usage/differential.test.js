'use strict';
// findKeyUsages against a real parser (oxc-parser, walked by oxc_reference.js): the same calls,
// keys, ranges and dynamic marks, on generated files full of hostile constructs and on the
// repository's own JavaScript.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { makeFindKeyUsages } = require('../../lib/usage');
const { decodeUsages } = require('../../lib/usage/decode');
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
