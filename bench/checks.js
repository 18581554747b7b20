'use strict';
// The checks job of the benchmark: what reading placeholders adds to scanCatalog at 10,000
// messages (against the scan without them and against the scan plus FormatJS's parse of every
// value), and compareCatalogs of two 10,000-message catalogues. Two catalogues: generated flat
// text as the other jobs use (a few values with ICU arguments), and one where every value has
// arguments, plurals, selects or tags. Ratios are medians of per-round ratios.

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { generate, makeRandom } = require('../test/support/generate.js');
const { timeInput } = require('./timing');
const { median, medianMs, roundRatio: ratio } = require('./statistics');

const MESSAGES = 10000;

const WORDS = 'the file files folder item is are you have new message messages user name search results'.split(' ');
const PARTS = [
  (r) => `{${r.pick(['name', 'user', 'count'])}}`,
  (r) => `{n, plural, =0 {no ${r.pick(WORDS)}} one {# ${r.pick(WORDS)}} other {# ${r.pick(WORDS)}}}`,
  (r) => `{gender, select, male {he} female {she} other {{name} ${r.pick(WORDS)}}}`,
  (r) => `<b>${r.pick(WORDS)}</b> {d, date, short}`,
  (r) => `{p, selectordinal, one {#st} two {#nd} few {#rd} other {#th}} {x, number, ::percent}`,
  () => "it''s '{literal}'",
];

// A flat catalogue whose every value holds ICU arguments.
function icuCatalogue(messages, seed) {
  const random = makeRandom(seed);
  const lines = [];
  for (let i = 0; i < messages; i++) {
    let value = `${random.pick(WORDS)} `;
    for (let k = 1 + random.int(2); k > 0; k--) value += `${random.pick(PARTS)(random)} ${random.pick(WORDS)} `;
    lines.push(`  "section${i % 97}.message${i}": ${JSON.stringify(value.trim())}`);
  }
  return `{\n${lines.join(',\n')}\n}\n`;
}

// The translation of a catalogue: every value changed a little, some keys gone, some placeholders
// renamed, so that the comparison has findings to make.
function translated(text) {
  const object = JSON.parse(text);
  const out = {};
  let i = 0;
  for (const [key, value] of Object.entries(object)) {
    i++;
    if (i % 50 === 0) continue;
    out[i % 77 === 0 ? `${key}.extra` : key] = i % 31 === 0 ? value.replace('{name}', '{nom}') : `${value} (de)`;
  }
  return JSON.stringify(out, null, 2);
}

async function runChecksBench(msgscan, options) {
  const { scanCatalog, compareCatalogs } = msgscan;
  const { parse } = await import('@formatjs/icu-messageformat-parser');
  const inputs = [
    { name: 'generated flat', text: generate({ entries: MESSAGES }) },
    { name: 'every value ICU', text: icuCatalogue(MESSAGES, 3) },
  ];
  const results = { placeholders: [], compare: [] };
  console.log(`\nPlaceholders: scanCatalog of ${MESSAGES} messages with placeholders: 'icu', without, and with FormatJS's parse of every value`);
  console.log('catalogue         scan ms  icu/scan  (scan+FormatJS)/icu  bad messages');
  for (const { name, text } of inputs) {
    const formatjs = (t) => {
      const messages = scanCatalog(t);
      let n = 0;
      for (const { value } of messages) {
        try {
          n += parse(value).length;
        } catch {
          n++;
        }
      }
      return n;
    };
    const contenders = [
      { name: 'scan', run: (i) => scanCatalog(i.text).length },
      { name: 'scan+icu', run: (i) => scanCatalog(i.text, { placeholders: 'icu' }).length },
      { name: 'scan+FormatJS', run: (i) => formatjs(i.text) },
    ];
    const samples = await timeInput({ text }, contenders, options);
    const bad = scanCatalog(text, { placeholders: 'icu' }).problems.filter((p) => p.reason === 'bad-message').length;
    const row = {
      name,
      scanMs: medianMs(samples, 'scan'),
      icuRatio: ratio(samples, 'scan+icu', 'scan'),
      formatjsRatio: ratio(samples, 'scan+FormatJS', 'scan+icu'),
      bad,
    };
    results.placeholders.push(row);
    console.log(
      `${name.padEnd(16)}  ${row.scanMs.toFixed(3).padStart(7)}  ${row.icuRatio.toFixed(2).padStart(7)}x  ${row.formatjsRatio.toFixed(2).padStart(18)}x  ${String(bad).padStart(12)}`,
    );
  }
  console.log(`\ncompareCatalogs of two ${MESSAGES}-message catalogues (scans done beforehand)`);
  console.log('catalogue         compare ms  scan+icu ms  findings');
  for (const { name, text } of inputs) {
    const base = scanCatalog(text, { placeholders: 'icu' });
    const translation = scanCatalog(translated(text), { placeholders: 'icu' });
    const contenders = [
      { name: 'compare', run: (i) => compareCatalogs(i.base, i.translation, { locale: 'de' }).length },
      { name: 'scan+icu', run: (i) => scanCatalog(i.text, { placeholders: 'icu' }).length },
    ];
    const samples = await timeInput({ base, translation, text }, contenders, options);
    const row = {
      name,
      compareMs: medianMs(samples, 'compare'),
      scanMs: medianMs(samples, 'scan+icu'),
      findings: compareCatalogs(base, translation, { locale: 'de' }).length,
    };
    results.compare.push(row);
    console.log(`${name.padEnd(16)}  ${row.compareMs.toFixed(3).padStart(10)}  ${row.scanMs.toFixed(3).padStart(11)}  ${String(row.findings).padStart(8)}`);
  }
  results.cli = timeCommandLine(options);
  console.log('\nPlaceholder targets');
  const line = (holds, text) => console.log(`  ${holds ? 'met ' : 'MISS'}  ${text}`);
  for (const row of results.placeholders) {
    line(row.icuRatio <= 1.5, `${row.name}: scanCatalog with placeholders / without = ${row.icuRatio.toFixed(2)} (<= 1.5)`);
    line(row.formatjsRatio >= 5, `${row.name}: (scanCatalog + FormatJS parse) / scanCatalog with placeholders = ${row.formatjsRatio.toFixed(2)} (>= 5)`);
  }
  const { checked, keysOnly } = results.cli;
  line(checked / keysOnly <= 2, `--compare over ${LOCALES.length} locales of ${CLI_MESSAGES} messages: with placeholder checks / without = ${(checked / keysOnly).toFixed(2)} (<= 2)`);
  return results;
}

const LOCALES = (
  'ar bg bn ca cs da de el es et fa fi fr he hi hr hu id it ja ko lt lv ms nb nl pl pt pt-BR ro ' +
  'ru sk sl sr sv sw ta te th tr uk ur vi zh-CN zh-TW af am az eu gl'
).split(' ');
const CLI_MESSAGES = 2000;

// msgscan --compare en/ against 50 locale directories of one 2,000-message catalogue each, with
// the placeholder checks (the default) and with keys alone (--placeholders none): the median
// wall time of a few runs of each, interleaved.
function timeCommandLine(options) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-bench-checks-'));
  try {
    const base = generate({ entries: CLI_MESSAGES });
    fs.mkdirSync(path.join(dir, 'en'));
    fs.writeFileSync(path.join(dir, 'en', 'app.json'), base);
    const translation = translated(base);
    for (const locale of LOCALES) {
      fs.mkdirSync(path.join(dir, locale));
      fs.writeFileSync(path.join(dir, locale, 'app.json'), translation);
    }
    const bin = path.join(__dirname, '..', 'bin', 'msgscan.js');
    const args = ['--compare', 'en', ...LOCALES];
    const run = (extra) => {
      const start = performance.now();
      const child = spawnSync(process.execPath, [bin, ...extra, ...args], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
      if (child.status === null || child.status > 1) throw new Error(`msgscan --compare: ${child.stderr}`);
      return performance.now() - start;
    };
    const rounds = Math.max(3, Math.min(options.rounds, 7));
    const checked = [];
    const keysOnly = [];
    for (let r = 0; r < rounds; r++) {
      checked.push(run([]));
      keysOnly.push(run(['--placeholders', 'none']));
    }
    const result = { checked: median(checked), keysOnly: median(keysOnly) };
    console.log(`\nmsgscan --compare en over ${LOCALES.length} locales of ${CLI_MESSAGES} messages (median of ${rounds} runs)`);
    console.log(`  with placeholder checks ${result.checked.toFixed(0)} ms, keys alone ${result.keysOnly.toFixed(0)} ms`);
    return result;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { runChecksBench };
