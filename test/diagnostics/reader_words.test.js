'use strict';
// The words of a syntax problem come from the strict reader's fault; a walk of the text in
// JavaScript (grammar_walk.js) is the model they are held to, over catalogues broken at random
// places in random ways, for both scans and both builds (the suite runs again on WebAssembly).
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { scanCatalog, scanJson } = require('../..');
const { syntaxAt } = require('./grammar_walk.js');

// A small seeded generator, so that a failure names its case and reruns the same.
const { random } = require('../support/random');

function catalogue(next, depth = 0) {
  const members = [];
  const count = Math.floor(next() * 4);
  for (let i = 0; i < count; i++) {
    const r = next();
    const value =
      depth < 3 && r < 0.25 ? catalogue(next, depth + 1)
      : r < 0.35 ? `[${['"x"', '1', 'true', '{}', '[]'].slice(0, Math.floor(next() * 4)).join(', ')}]`
      : r < 0.45 ? ['0', '-1.5e3', 'null', 'false'][Math.floor(next() * 4)]
      : `"v${i}${next() < 0.2 ? '\\n é' : ''}"`;
    members.push(`"k${i}${next() < 0.1 ? '\\u0041' : ''}":${next() < 0.5 ? ' ' : ''}${value}`);
  }
  const space = next() < 0.5 ? '\n' + '  '.repeat(depth + 1) : '';
  return `{${space}${members.join(`,${space}`)}${space}}`;
}

const BREAKS = [',', '}', ']', ':', '"x"', 'x', "'a'", '// c\n', '/* c */', '01', '-', '+1', '.5', 'tru', 'nul', '{', '[', '"', '\\', ' 1', ',,', ', }', '😀'];

// The words the model gives for the problem a scan reports, or undefined where the model has
// nothing to say (another reason).
function modelWords(text, problem) {
  const state = syntaxAt(text, problem.offset);
  if (problem.reason === 'skipped-text') return state.fault;
  if (problem.reason === 'unexpected-end') {
    if (state.inString) return 'file ends inside a string';
    return state.closer === null ? 'file ends before the catalogue starts' : `file ends before the closing \`${state.closer}\``;
  }
  return undefined;
}

test('syntax words agree with a walk of the text before the fault', () => {
  let compared = 0;
  for (let seed = 1; seed <= 3000; seed++) {
    const next = random(seed);
    const valid = catalogue(next);
    const at = Math.floor(next() * (valid.length + 1));
    const cut = next() < 0.2;
    const inserted = BREAKS[Math.floor(next() * BREAKS.length)];
    const text = cut ? valid.slice(0, at) : valid.slice(0, at) + inserted + valid.slice(at);
    for (const problem of [...scanCatalog(text, { ranges: true }).problems, scanJson(text, { ranges: true }).problem]) {
      if (problem === undefined) continue;
      const words = modelWords(text, problem);
      if (words === undefined) continue;
      assert.equal(problem.message, words, `seed ${seed}: ${JSON.stringify(text)} at ${problem.offset}`);
      compared++;
    }
  }
  // The generator reaches the syntax words often enough to be worth its run.
  assert.ok(compared > 1000, `${compared} problems compared`);
});
