'use strict';
// msgscan check with a configuration and a baseline against --compare without them, as whole
// processes: 50 locales of 2,000 nested messages each (100 sections of 20), every locale with 100
// findings (80 missing keys, 20 dropped placeholders), so that the baseline holds 5,000 entries.
// check runs with a configuration of rules and ignores and --baseline; --compare over the same
// files with none. The two run alternately, one process each per round; the ratio reported is
// the median over rounds of check's time over --compare's (the target: at most 1.2).
//
//   node bench/check.js [--rounds N] [--json FILE]
//
// bench/checkers.js runs the other checkers on the same generated project: prepare and run are
// exported for it.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { median, roundRatio } = require('./statistics.js');

const repoRoot = path.resolve(__dirname, '..');
const BIN = path.join(repoRoot, 'bin', 'msgscan.js');
const workDir = path.join(repoRoot, 'build', 'bench-check');

const SECTIONS = 100;
const PER_SECTION = 20;
const MISSING = 80;
const DROPPED = 20;
const LOCALES = ('af ar az be bg bn bs ca cs cy da de el es et eu fa fi fr ga gl gu he hi hr hu hy id is it ' +
  'ja ka kk km kn ko lt lv mk ml mn mr ms nb nl pl pt ro ru sk').split(' ');

// Message j of section i; every fifth has a placeholder.
const message = (i, j, word) => (j % 5 === 0 ? `${word} ${i}.${j} for {name}` : `${word} ${i}.${j}`);

function catalogue(word, faults) {
  const root = {};
  let n = 0;
  for (let i = 0; i < SECTIONS; i++) {
    const section = {};
    for (let j = 0; j < PER_SECTION; j++, n++) {
      const fault = faults?.get(n);
      if (fault === 'missing') continue;
      section[`key${j}`] = fault === 'dropped' ? `${word} ${i}.${j}` : message(i, j, word);
    }
    root[`section${i}`] = section;
  }
  return `${JSON.stringify(root, null, 2)}\n`;
}

// Each locale's faults at its own messages: missing keys among those without placeholders,
// dropped placeholders among those with one.
function faultsOf(k) {
  const faults = new Map();
  let missing = 0;
  let dropped = 0;
  for (let n = (k * 37) % 1000; missing < MISSING || dropped < DROPPED; n = (n + 7) % (SECTIONS * PER_SECTION)) {
    if (faults.has(n)) continue;
    if (n % 5 === 0 && dropped < DROPPED) faults.set(n, 'dropped'), (dropped += 1);
    else if (n % 5 !== 0 && missing < MISSING) faults.set(n, 'missing'), (missing += 1);
  }
  return faults;
}

function prepare() {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(path.join(workDir, 'locales'), { recursive: true });
  fs.writeFileSync(path.join(workDir, 'locales', 'en.json'), catalogue('Text'));
  LOCALES.forEach((locale, k) => fs.writeFileSync(path.join(workDir, 'locales', `${locale}.json`), catalogue(`T-${locale}`, faultsOf(k))));
  const config = {
    base: 'locales/en.json',
    translations: ['locales/*.json'],
    rules: { 'missing-key': 'warn', 'missing-placeholder': 'error' },
    ignoreKeys: ['debug.**', '**.internal'],
    ignoreFiles: ['locales/legacy/**'],
  };
  fs.writeFileSync(path.join(workDir, 'msgscan.config.json'), `${JSON.stringify(config, null, 2)}\n`);
  const written = run(['check', '--baseline', 'baseline.json', '--update-baseline']);
  const entries = JSON.parse(fs.readFileSync(path.join(workDir, 'baseline.json'), 'utf8')).findings.length;
  if (written.status !== 0 || entries !== LOCALES.length * (MISSING + DROPPED)) throw new Error(`the baseline has ${entries} entries (exit ${written.status})`);
  return entries;
}

function run(args) {
  const start = process.hrtime.bigint();
  const r = spawnSync(process.execPath, [BIN, ...args], { cwd: workDir, encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, status: r.status, stdout: r.stdout, stderr: r.stderr };
}

function main() {
  const { values } = parseArgs({ options: { rounds: { type: 'string', default: '10' }, json: { type: 'string' } } });
  const rounds = Number(values.rounds);
  const entries = prepare();
  const files = LOCALES.map((locale) => `locales/${locale}.json`);
  const contenders = {
    check: ['check', '--baseline', 'baseline.json'],
    compare: ['--compare', 'locales/en.json', ...files],
  };
  // What each prints, once: check nothing (all in the baseline), --compare every finding.
  const once = { check: run(contenders.check), compare: run(contenders.compare) };
  if (once.check.status !== 0 || once.check.stdout !== '') throw new Error(`check: exit ${once.check.status}\n${once.check.stderr}`);
  const findings = once.compare.stdout.split('\n').length - 1;
  const samples = [];
  for (let round = 0; round < rounds; round++) {
    const order = round % 2 === 0 ? ['check', 'compare'] : ['compare', 'check'];
    for (const contender of order) samples.push({ round, contender, perCallMs: run(contenders[contender]).ms });
  }
  const ms = (name) => median(samples.filter((s) => s.contender === name).map((s) => s.perCallMs));
  const result = {
    locales: LOCALES.length,
    messages: SECTIONS * PER_SECTION,
    baselineEntries: entries,
    compareFindings: findings,
    rounds,
    checkMs: ms('check'),
    compareMs: ms('compare'),
    ratio: roundRatio(samples, 'check', 'compare'),
  };
  console.log(`${result.locales} locales x ${result.messages} nested messages; baseline of ${entries} entries; --compare prints ${findings} findings`);
  console.log(`check with config and baseline: ${result.checkMs.toFixed(1)} ms; --compare: ${result.compareMs.toFixed(1)} ms (medians of ${rounds} rounds)`);
  console.log(`ratio check / --compare: ${result.ratio.toFixed(3)} (target <= 1.2)`);
  if (values.json) fs.writeFileSync(values.json, `${JSON.stringify(result, null, 2)}\n`);
}

if (require.main === module) main();

module.exports = { LOCALES, MISSING, DROPPED, workDir, prepare, run };
