'use strict';
// The ratios the design is held to, each with its limit, measured from the samples of the run.

const { roundRatio } = require('./statistics');

// [{ what, value, limit, met }]: met is null where the ratio was not measured; info rows are
// shown without a verdict.
function targets(results) {
  const out = [];
  const find = (name) => results.find((r) => r.input.name === name);
  const ratio = (name, a, b) => {
    const r = find(name);
    return r ? roundRatio(r.samples, a, b) : undefined;
  };
  const add = (what, value, limit, met) => out.push({ what, value, limit, met: value === undefined ? null : met(value) });
  for (const size of ['gen/10k', 'gen/200k']) {
    add(`${size}: parseJson ÷ floor`, ratio(size, 'parseJson', 'floor'), '≤ 1.15', (v) => v <= 1.15);
  }
  // Not a target: the floor plus the text conversion that every parseJson call makes.
  for (const size of ['gen/10k', 'gen/200k']) {
    const r = find(size);
    const value = r && roundRatio(r.samples, 'parseJson', ['floor', 'parseJson, no entries']);
    if (value !== undefined) out.push({ what: `${size}: parseJson ÷ (floor + parseJson, no entries)`, value, limit: '(information)', met: null, info: true });
  }
  add('gen/200k: JSON.parse+entries ÷ parseJson+key,value', ratio('gen/200k', 'JSON.parse+entries', 'parseJson+key,value'), '> 1', (v) => v > 1);
  for (const { input } of results) {
    for (const peer of ['momoa', 'json-to-ast']) {
      const value = ratio(input.name, peer, 'parseJson+key,value');
      if (value !== undefined) add(`${input.name}: ${peer} ÷ parseJson+key,value`, value, '> 1', (v) => v > 1);
    }
  }
  // The plain-data path against what a user would pick instead, input by input.
  for (const { input } of results) {
    const atLeast = input.name === 'gen/100' ? 1.5 : 5;
    const pairs = [
      ['JSON.parse+entries', 'scanJson+all', atLeast],
      ['jsonc-parser visit', 'scanJson+all', 3],
    ];
    if (input.name === 'gen/200k') pairs.push(['readFile+JSON.parse+entries', 'scanJsonFile+all', 3]);
    for (const [peer, own, limit] of pairs) {
      const value = ratio(input.name, peer, own);
      if (value !== undefined) add(`${input.name}: ${peer} ÷ ${own}`, value, `≥ ${limit}`, (v) => v >= limit);
    }
  }
  // The WebAssembly build, where no native module loads: near the native scan, ahead of JSON.parse.
  add('gen/10k: scanJson+all (WebAssembly) ÷ scanJson+all', ratio('gen/10k', 'scanJson+all (WebAssembly)', 'scanJson+all'), '≤ 2', (v) => v <= 2);
  for (const size of ['gen/2k', 'gen/10k', 'gen/200k']) {
    const value = ratio(size, 'JSON.parse+entries', 'scanJson+all (WebAssembly)');
    add(`${size}: JSON.parse+entries ÷ scanJson+all (WebAssembly)`, value, '> 1', (v) => v > 1);
  }
  add('gen/200k: readFile+JSON.parse+entries ÷ parseJsonFile+all', ratio('gen/200k', 'readFile+JSON.parse+entries', 'parseJsonFile+all'), '≥ 1.3', (v) => v >= 1.3);
  return out;
}

module.exports = { targets };
