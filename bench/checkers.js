'use strict';
// msgscan against the checkers a team runs in CI today, as whole processes on bench/check.js's
// generated project (50 locales of 2,000 nested messages, each locale with 80 missing keys and 20
// dropped placeholders):
//   msgscan check      with the configuration and the 5,000-entry baseline (so it prints nothing)
//   msgscan --compare  every finding, no configuration
//   i18n-check         @lingual/i18n-check -s en -l locales/ (its default checks: missing keys and
//                      invalid keys, ICU messages compared with the source's)
//   eslint             ESLint with eslint-plugin-i18n-json: valid-json, valid-message-syntax (ICU),
//                      identical-keys and identical-placeholders against locales/en.json, from a
//                      flat eslint.config.js written into the project
// Every round runs each once, in an order rotated by one each round; the table gives medians, the
// median over rounds of each one's time over msgscan check's and over --compare's, and what each
// reported: missing keys and placeholder findings, counted from its own output, so that a checker
// that finds less is visible beside its time.
//
//   node bench/checkers.js [--rounds N] [--json FILE]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { median, roundRatio } = require('./statistics.js');
const { LOCALES, MISSING, DROPPED, workDir, prepare } = require('./check.js');

const repoRoot = path.resolve(__dirname, '..');
const BIN = path.join(repoRoot, 'bin', 'msgscan.js');
const I18N_CHECK = require.resolve('@lingual/i18n-check/dist/bin/index.js', { paths: [repoRoot] });
const ESLINT = path.join(path.dirname(require.resolve('eslint/package.json', { paths: [repoRoot] })), 'bin', 'eslint.js');

// The plugin resolves from the repository's node_modules: the project sits below it.
const ESLINT_CONFIG = `'use strict';
const path = require('node:path');
const i18nJson = require('eslint-plugin-i18n-json');

const base = path.join(__dirname, 'locales', 'en.json');
module.exports = [
  {
    files: ['locales/*.json'],
    ignores: ['locales/en.json'],
    plugins: { 'i18n-json': i18nJson },
    processor: i18nJson.processors['.json'],
    rules: {
      'i18n-json/valid-json': 'error',
      'i18n-json/valid-message-syntax': ['error', { syntax: 'icu' }],
      'i18n-json/identical-keys': ['error', { filePath: base }],
      'i18n-json/identical-placeholders': ['error', { filePath: base }],
    },
  },
];
`;

const count = (text, re) => (text.match(re) || []).length;

// Each checker: its command, and what it reported, read from its own output.
const files = LOCALES.map((locale) => `locales/${locale}.json`);
const checkers = {
  'msgscan check': {
    argv: [BIN, 'check', '--baseline', 'baseline.json'],
    counts: ({ stdout, stderr }) => ({
      missing: count(stdout, / missing-key: /g),
      placeholders: count(stdout, / missing-placeholder: /g),
      other: `${(stderr.match(/(\d+) in the baseline/) || [, 0])[1]} in the baseline`,
    }),
  },
  'msgscan --compare': {
    argv: [BIN, '--compare', 'locales/en.json', ...files],
    counts: ({ stdout }) => ({
      missing: count(stdout, / missing-key: /g),
      placeholders: count(stdout, / missing-placeholder: /g),
      other: `${stdout.split('\n').length - 1} lines`,
    }),
  },
  'i18n-check': {
    argv: [I18N_CHECK, '-s', 'en', '-l', 'locales/'],
    // Standard reporter: a table of file and key per missing key, then a block per invalid key.
    counts: ({ stdout }) => {
      const [missingPart, invalidPart = ''] = stdout.split('Found invalid keys!');
      return {
        missing: count(missingPart, /^│ locales\/\S+\.json +│ \S+ +│$/gm),
        placeholders: count(invalidPart, /^│ msg +│ Missing element argument/gm),
        other: `${count(invalidPart, /^│ key +│/gm)} invalid keys`,
      };
    },
  },
  eslint: {
    argv: [ESLINT, '--format', 'json', 'locales/'],
    // One problem per file and rule, at line 0: the keys are in its diff, "-" lines missing.
    counts: ({ stdout }) => {
      const messages = JSON.parse(stdout).flatMap((file) => file.messages);
      const of = (rule) => messages.filter((m) => m.ruleId === `i18n-json/${rule}`).map((m) => m.message).join('\n');
      return {
        missing: count(of('identical-keys'), /^- +"/gm),
        placeholders: count(of('identical-placeholders'), /Placeholders don't match/g),
        other: `${messages.length} problems`,
      };
    },
  },
};

// Output goes to files, not pipes: i18n-check exits before a pipe drains, and a cut report would
// both undercount and time less work. Files cost every checker the same.
function run(argv) {
  const out = path.join(workDir, 'out.txt');
  const err = path.join(workDir, 'err.txt');
  const fds = [fs.openSync(out, 'w'), fs.openSync(err, 'w')];
  const start = process.hrtime.bigint();
  const r = spawnSync(process.execPath, argv, { cwd: workDir, stdio: ['ignore', ...fds] });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  fds.forEach((fd) => fs.closeSync(fd));
  return { ms, status: r.status, stdout: fs.readFileSync(out, 'utf8'), stderr: fs.readFileSync(err, 'utf8') };
}

function main() {
  const { values } = parseArgs({ options: { rounds: { type: 'string', default: '10' }, json: { type: 'string' } } });
  const rounds = Number(values.rounds);
  const entries = prepare();
  fs.writeFileSync(path.join(workDir, 'eslint.config.js'), ESLINT_CONFIG);
  const names = Object.keys(checkers);

  // What each reports, once; a checker that fails to run stops the benchmark.
  const reported = {};
  for (const name of names) {
    const r = run(checkers[name].argv);
    if (r.status !== 0 && r.status !== 1) throw new Error(`${name}: exit ${r.status}\n${r.stderr}`);
    reported[name] = { status: r.status, ...checkers[name].counts(r) };
  }

  const samples = [];
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < names.length; k++) {
      const name = names[(k + round) % names.length];
      samples.push({ round, contender: name, perCallMs: run(checkers[name].argv).ms });
    }
  }

  const rows = names.map((name) => ({
    checker: name,
    ms: median(samples.filter((s) => s.contender === name).map((s) => s.perCallMs)),
    toCheck: roundRatio(samples, name, 'msgscan check'),
    toCompare: roundRatio(samples, name, 'msgscan --compare'),
    ...reported[name],
  }));
  console.log(`${LOCALES.length} locales x 2000 nested messages; each locale ${MISSING} missing keys, ${DROPPED} dropped placeholders (${LOCALES.length * (MISSING + DROPPED)} in all); baseline of ${entries} entries; medians of ${rounds} rounds`);
  console.log('| checker | median ms | x msgscan check | x --compare | exit | missing keys | placeholder findings | other |');
  console.log('|---|---:|---:|---:|---:|---:|---:|---|');
  for (const r of rows) {
    console.log(`| ${r.checker} | ${r.ms.toFixed(0)} | ${r.toCheck.toFixed(2)} | ${r.toCompare.toFixed(2)} | ${r.status} | ${r.missing} | ${r.placeholders} | ${r.other} |`);
  }
  if (values.json) fs.writeFileSync(values.json, `${JSON.stringify({ rounds, baselineEntries: entries, rows }, null, 2)}\n`);
}

main();
