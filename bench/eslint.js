'use strict';
// ESLint with msgscan's plugin against ESLint with eslint-plugin-i18n-json's rules, as whole
// `eslint --format json locales/` processes on bench/check.js's generated project (50 locales of
// 2,000 nested messages, each locale with 80 missing keys and 20 dropped placeholders):
//   msgscan/eslint    the plugin's recommended config (its catalogue language, every rule at its
//                     default level), the base locales/en.json from the project's
//                     msgscan.config.json
//   i18n-json         valid-json, valid-message-syntax (ICU), identical-keys and
//                     identical-placeholders against locales/en.json, as bench/checkers.js sets
//                     them up
//   on @eslint/json   (with --json-language) the plugin's rules on @eslint/json's JSON language
//                     instead of its own: each file scanned once more from the JSON language's
//                     text for the same rules, the other way the plugin could have been built
// All lint the 50 translations (locales/en.json ignored). Every round runs each once, the order
// rotated by one each round; the table gives the medians, the median over rounds of each one's
// time over the plugin's (i18n-json's: the target is at least 3), and what each reported,
// counted from its own output, so that a checker that finds less is visible beside its time.
//
//   node bench/eslint.js [--rounds N] [--json-language] [--json FILE]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { median, roundRatio } = require('./statistics.js');
const { LOCALES, MISSING, DROPPED, workDir, prepare } = require('./check.js');

const repoRoot = path.resolve(__dirname, '..');
const ESLINT = path.join(path.dirname(require.resolve('eslint/package.json', { paths: [repoRoot] })), 'bin', 'eslint.js');

// msgscan/eslint resolves to the repository itself (the project sits below its package.json).
const CONFIGS = {
  'msgscan/eslint': `'use strict';
const msgscan = require('msgscan/eslint');
module.exports = [{ ...msgscan.configs.recommended, files: ['locales/*.json'], ignores: ['locales/en.json'] }];
`,
  'i18n-json': `'use strict';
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
`,
};

// The plugin's rules on @eslint/json's language: each rule, on the JSON Document, runs the
// plugin's own rule over msgscan's scan of the same text (made once per file). Its internals are
// required by path: the package exports no such subpath.
const ON_JSON_LANGUAGE = `'use strict';
const msgscan = require('msgscan/eslint');
const json = require('@eslint/json').default;
const { scanCatalog } = require('msgscan');
const { CatalogSourceCode } = require(${JSON.stringify(path.join(repoRoot, 'lib', 'eslint', 'source_code.js'))});
const { scanOptions } = require(${JSON.stringify(path.join(repoRoot, 'lib', 'eslint', 'language.js'))});

const scans = new WeakMap();
function catalogOf(context) {
  let made = scans.get(context.sourceCode);
  if (made === undefined) {
    const text = context.sourceCode.text;
    const options = scanOptions({ path: context.filename, physicalPath: context.physicalFilename }, {});
    const ast = { type: 'Catalog', scan: scanCatalog(text, options), options, range: [0, text.length], comparisons: new Map(), fixes: new Map() };
    made = { ast, sourceCode: new CatalogSourceCode({ text, ast }) };
    scans.set(context.sourceCode, made);
  }
  return made;
}
const onJson = (rule) => ({
  meta: rule.meta,
  create(context) {
    return {
      Document() {
        const { ast, sourceCode } = catalogOf(context);
        rule.create(Object.create(context, { sourceCode: { value: sourceCode } })).Catalog(ast);
      },
    };
  },
});
const rules = Object.fromEntries(Object.entries(msgscan.rules).map(([id, rule]) => [id, onJson(rule)]));
module.exports = [
  {
    files: ['locales/*.json'],
    ignores: ['locales/en.json'],
    plugins: { json, msgscan: { rules } },
    language: 'json/json',
    rules: msgscan.configs.recommended.rules,
  },
];
`;

const count = (text, re) => (text.match(re) || []).length;

// What each reported, from its JSON output.
const COUNTS = {
  'msgscan/eslint': (messages) => ({
    missing: messages.filter((m) => m.ruleId === 'msgscan/missing-key').length,
    placeholders: messages.filter((m) => m.ruleId === 'msgscan/missing-placeholder').length,
  }),
  'on @eslint/json': (messages) => ({
    missing: messages.filter((m) => m.ruleId === 'msgscan/missing-key').length,
    placeholders: messages.filter((m) => m.ruleId === 'msgscan/missing-placeholder').length,
  }),
  // One problem per file and rule, at line 0: the keys are in its diff, "-" lines missing.
  'i18n-json': (messages) => {
    const of = (rule) => messages.filter((m) => m.ruleId === `i18n-json/${rule}`).map((m) => m.message).join('\n');
    return { missing: count(of('identical-keys'), /^- +"/gm), placeholders: count(of('identical-placeholders'), /Placeholders don't match/g) };
  },
};

const configFile = (name) => path.join(workDir, `eslint.${name.replace(/\W+/g, '-')}.config.js`);

// Output goes to a file, not a pipe, as bench/checkers.js does.
function run(name) {
  const out = path.join(workDir, 'out.json');
  const fd = fs.openSync(out, 'w');
  const start = process.hrtime.bigint();
  const r = spawnSync(process.execPath, [ESLINT, '--config', configFile(name), '--format', 'json', 'locales/'], { cwd: workDir, stdio: ['ignore', fd, 'pipe'], encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  fs.closeSync(fd);
  return { ms, status: r.status, stderr: r.stderr, stdout: fs.readFileSync(out, 'utf8') };
}

function main() {
  const { values } = parseArgs({ options: { rounds: { type: 'string', default: '10' }, 'json-language': { type: 'boolean' }, json: { type: 'string' } } });
  const rounds = Number(values.rounds);
  prepare();
  if (values['json-language']) CONFIGS['on @eslint/json'] = ON_JSON_LANGUAGE;
  const names = Object.keys(CONFIGS);
  for (const name of names) fs.writeFileSync(configFile(name), CONFIGS[name]);

  const reported = {};
  for (const name of names) {
    const r = run(name);
    if (r.status !== 0 && r.status !== 1) throw new Error(`${name}: exit ${r.status}\n${r.stderr}`);
    const results = JSON.parse(r.stdout);
    const messages = results.flatMap((file) => file.messages);
    reported[name] = { status: r.status, files: results.length, problems: messages.length, ...COUNTS[name](messages) };
  }

  const samples = [];
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < names.length; k++) {
      const contender = names[(k + round) % names.length];
      samples.push({ round, contender, perCallMs: run(contender).ms });
    }
  }
  const rows = names.map((name) => ({
    checker: name,
    ms: median(samples.filter((s) => s.contender === name).map((s) => s.perCallMs)),
    toPlugin: roundRatio(samples, name, 'msgscan/eslint'),
    ...reported[name],
  }));
  const ratio = roundRatio(samples, 'i18n-json', 'msgscan/eslint');
  console.log(`${LOCALES.length} locales x 2000 nested messages; each locale ${MISSING} missing keys, ${DROPPED} dropped placeholders (${LOCALES.length * (MISSING + DROPPED)} in all); medians of ${rounds} rounds`);
  console.log('| ESLint with | median ms | x msgscan/eslint | exit | files | problems | missing keys | placeholder findings |');
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|');
  for (const r of rows) console.log(`| ${r.checker} | ${r.ms.toFixed(0)} | ${r.toPlugin.toFixed(2)} | ${r.status} | ${r.files} | ${r.problems} | ${r.missing} | ${r.placeholders} |`);
  console.log(`i18n-json / msgscan/eslint: ${ratio.toFixed(2)}x (median of the rounds' ratios; target >= 3)`);
  if (values.json) fs.writeFileSync(values.json, `${JSON.stringify({ rounds, ratio, rows }, null, 2)}\n`);
}

main();
