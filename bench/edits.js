'use strict';
// The edit functions against what users write today, in one run: renaming one key across 50
// locales of 2,000 nested messages each, and sorting one 10,000-message catalogue.
//   node bench/edits.js [--rounds N]   (default 15 rounds of the rename, 7 of the sort, where
//   jsonc-parser takes seconds a call)
// Contenders, each giving the new text of every file:
//   msgscan        renameMessage / sortCatalog, then applyEdits;
//   JSON           JSON.parse, the change (the renamed member assigned under its new name and the
//                  old one deleted, as scripts do; a recursive sort), JSON.stringify(…, null, 2)
//                  and a final newline: the formatting of the file is lost;
//   jsonc-parser   modify (the old path removed, the new one set; the sorted value set at the
//                  root) and applyEdits, as a user of jsonc-parser writes it.
// Rounds are interleaved (each round times every contender once, in an order rotated by one);
// the table gives each contender's median per operation, its time as a multiple of msgscan's
// (the median of the rounds' ratios), and the size of its change as `git diff --numstat`
// counts it (lines added and deleted, over all files).

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const jsonc = require('jsonc-parser');
const msgscan = require('..');
const { median } = require('./statistics');

const rounds = Number(process.argv[process.argv.indexOf('--rounds') + 1]) || 0;

// ---- inputs ---------------------------------------------------------------------------------

// A nested catalogue of `count` messages: sections of groups of keys, in no sorted order, two
// spaces, a final newline; a value in fifty writes a no-break space as \u00a0, as exporters do.
function catalogue(count, seed, locale) {
  let state = seed;
  const next = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0) / 4294967296;
  const model = {};
  for (let k = 0; k < count; k++) {
    const section = `section${Math.floor(next() * 20)}`;
    const group = `group${Math.floor(next() * 10)}`;
    const key = `key${k}`;
    model[section] ??= {};
    model[section][group] ??= {};
    model[section][group][key] = `${locale} text ${k} with ü and {name}${k % 50 === 0 ? '\u00a0!' : ''}`;
  }
  return `${JSON.stringify(model, null, 2).replace(/\u00a0/g, '\\u00a0')}\n`;
}

const LOCALES = Array.from({ length: 50 }, (_, k) => `l${k}`);
const renameFiles = LOCALES.map((locale) => catalogue(2000, 7, locale));
const renamePath = firstPath(JSON.parse(renameFiles[0]));
const renameTo = [...renamePath.slice(0, -1), 'renamed'];
const sortFile = catalogue(10000, 11, 'en');

function firstPath(model) {
  const section = Object.keys(model)[3];
  const group = Object.keys(model[section])[1];
  return [section, group, Object.keys(model[section][group])[2]];
}

// ---- contenders -----------------------------------------------------------------------------

const options = { layout: 'nested' };
const formatting = { formattingOptions: { insertSpaces: true, tabSize: 2, eol: '\n' } };

function sortedValue(value) {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return value;
  const out = {};
  for (const name of Object.keys(value).sort()) out[name] = sortedValue(value[name]);
  return out;
}

const renames = {
  msgscan: (text) => msgscan.applyEdits(text, msgscan.renameMessage(text, renamePath, renameTo, options)),
  JSON: (text) => {
    const model = JSON.parse(text);
    const parent = renamePath.slice(0, -1).reduce((value, name) => value[name], model);
    parent[renameTo[renameTo.length - 1]] = parent[renamePath[renamePath.length - 1]];
    delete parent[renamePath[renamePath.length - 1]];
    return `${JSON.stringify(model, null, 2)}\n`;
  },
  'jsonc-parser': (text) => {
    const value = jsonc.getNodeValue(jsonc.findNodeAtLocation(jsonc.parseTree(text), renamePath));
    const removed = jsonc.applyEdits(text, jsonc.modify(text, renamePath, undefined, formatting));
    return jsonc.applyEdits(removed, jsonc.modify(removed, renameTo, value, formatting));
  },
};

const sorts = {
  msgscan: (text) => msgscan.applyEdits(text, msgscan.sortCatalog(text, options)),
  JSON: (text) => `${JSON.stringify(sortedValue(JSON.parse(text)), null, 2)}\n`,
  'jsonc-parser': (text) => jsonc.applyEdits(text, jsonc.modify(text, [], sortedValue(jsonc.parse(text)), formatting)),
};

// ---- measuring ------------------------------------------------------------------------------

let sink = 0;

function time(run, inputs, repeat) {
  const start = performance.now();
  for (let r = 0; r < repeat; r++) for (const input of inputs) sink += run(input).length;
  return (performance.now() - start) / repeat;
}

function measure(contenders, inputs, repeat, rounds) {
  const names = Object.keys(contenders);
  // Warm-up, which also sets how many calls a sample takes: enough for some 20 ms.
  const repeats = {};
  for (const name of names) repeats[name] = Math.max(repeat, Math.ceil(20 / time(contenders[name], inputs, 1)));
  const samples = Object.fromEntries(names.map((name) => [name, []]));
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < names.length; k++) {
      const name = names[(round + k) % names.length];
      samples[name].push(time(contenders[name], inputs, repeats[name]));
    }
  }
  return samples;
}

// Lines added and deleted from the inputs to a contender's outputs, as git counts them.
function diffSize(run, inputs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-edits-'));
  let added = 0;
  let deleted = 0;
  try {
    inputs.forEach((input, k) => {
      const before = path.join(dir, `${k}.before.json`);
      const after = path.join(dir, `${k}.after.json`);
      fs.writeFileSync(before, input);
      fs.writeFileSync(after, run(input));
      let out;
      try {
        out = execFileSync('git', ['diff', '--no-index', '--numstat', before, after], { encoding: 'utf8' });
      } catch (error) {
        out = error.stdout; // git diff exits 1 when the files differ
      }
      const [plus = 0, minus = 0] = out.trim().split(/\s+/).map(Number);
      added += plus || 0;
      deleted += minus || 0;
    });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  return `+${added} -${deleted}`;
}

function report(title, contenders, inputs, repeat, rounds) {
  const samples = measure(contenders, inputs, repeat, rounds);
  const base = samples.msgscan;
  console.log(`\n${title} (${rounds} rounds)`);
  console.log('| contender | median ms | × msgscan | lines changed (git diff) |');
  console.log('|---|---:|---:|---:|');
  for (const name of Object.keys(contenders)) {
    const ratio = median(samples[name].map((ms, round) => ms / base[round]));
    console.log(`| ${name} | ${median(samples[name]).toFixed(2)} | ${ratio.toFixed(1)} | ${diffSize(contenders[name], inputs)} |`);
  }
}

// The contenders agree on what they give before any is timed: the same JSON (for the sorts in
// the same key order too, which JSON.stringify of JSON.parse keeps).
const agree = (contenders, inputs, canonical) => {
  const results = Object.values(contenders).map((run) => inputs.map((input) => JSON.stringify(canonical(JSON.parse(run(input))))));
  if (new Set(results.map((result) => result.join('\n'))).size !== 1) throw new Error('the contenders disagree');
};
agree(renames, renameFiles.slice(0, 2), sortedValue);
agree(sorts, [sortFile], (value) => value);

console.log(
  `node ${process.version}, ${os.cpus()[0].model}, interleaved rounds; ` +
    `rename: ${renameFiles.length} files of ${(renameFiles[0].length / 1024).toFixed(0)} KiB, sort: ${(sortFile.length / 1024).toFixed(0)} KiB`,
);
report(`Renaming ${renamePath.join('.')} across ${renameFiles.length} locales × 2,000 nested messages (all files, per operation)`, renames, renameFiles, 1, rounds || 15);
report('Sorting one 10,000-message nested catalogue', sorts, [sortFile], 1, rounds || 7);
if (sink === 0) console.log('');
