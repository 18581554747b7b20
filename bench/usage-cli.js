'use strict';
// `msgscan usage` against the unused-key checks of i18next-cli (`status --unused`) and
// @lingual/i18n-check (`--unused`), whole processes, on one generated i18next + React code base:
// FILES TypeScript components in feature folders, each translating its own keys the ways real
// code does (calls, `<Trans i18nKey>`, plurals through count, a context, a key built from a
// template, keys kept in data and translated later, calls in comments), and an English and a
// German catalogue of every feature's keys, some of them used nowhere. The three run in turn in
// every round (the first round warms the file cache and is not counted); reported are the median
// wall times, the ratios to msgscan, and what each reported: unused keys, and where the tool
// tells them, keys used in code but in no catalogue.
//
// i18next-cli 1.74 wants Node.js 22 for its Set methods (union, difference, ...); on an older
// Node.js it is run with bench/usage-set-methods.js preloaded, which adds them.
//
//   node bench/usage-cli.js [--files N] [--rounds N] [--keep DIR]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { parseArgs } = require('node:util');

const root = path.resolve(__dirname, '..');
const { values } = parseArgs({
  options: { files: { type: 'string', default: '5000' }, rounds: { type: 'string', default: '5' }, keep: { type: 'string' } },
});
const FILES = Number(values.files);
const ROUNDS = Number(values.rounds);
const FEATURES = Math.ceil(FILES / 10);

const { random } = require('../test/support/random');

// One component: the keys of its feature it uses, and its source text. `n` is its number in the
// feature (0..9); the feature's catalogue (catalogueOf) holds what these use and more.
function component(feature, n, next) {
  const k = (name) => `feature${feature}.c${n}.${name}`;
  const lines = [
    "import { useState } from 'react';",
    "import { useTranslation, Trans } from 'react-i18next';",
    `import { Button } from '../../components/Button';`,
    '',
    `// t('${k('commented')}') was the old heading`,
    `const columns = [{ field: 'name', labelKey: '${k('column.name')}' }, { field: 'date', labelKey: '${k('column.date')}' }];`,
    '',
    `export function Feature${feature}Part${n}({ items, status, user }: Props) {`,
    '  const { t } = useTranslation();',
    '  const [open, setOpen] = useState(false);',
    `  const ratio = items.length / 2; const re = /t\\('${k('regex')}'\\)/;`,
    '  return (',
    `    <section className="feature-${feature}" aria-label={t('${k('title')}')}>`,
    `      <h2>{t('${k('title')}')}</h2>`,
    `      <Trans i18nKey="${k('intro')}" values={{ name: user.name }} />`,
    `      <p>{t('${k('items')}', { count: items.length })}</p>`,
    `      <p>{t('${k('greeting')}', { context: user.gender })}</p>`,
    `      <span>{t(\`${k('status')}.\${status}\`)}</span>`,
    '      <table>',
    '        <thead><tr>{columns.map((c) => <th key={c.field}>{t(c.labelKey)}</th>)}</tr></thead>',
    '      </table>',
    `      <Button onClick={() => setOpen(!open)}>{open ? t('${k('close')}') : t('${k('open')}')}</Button>`,
  ];
  if (next() < 0.1) lines.push(`      <small>{t('${k('forgotten')}')}</small>`); // in no catalogue
  lines.push('    </section>', '  );', '}', '');
  return lines.join('\n');
}

// The feature's keys in one locale, nested: what its components use, and `stale` in each,
// used nowhere.
function catalogueOf(feature, de) {
  const out = {};
  for (let n = 0; n < 10; n++) {
    out[`c${n}`] = {
      title: de ? `Titel ${n}` : `Title ${n}`,
      intro: de ? 'Hallo <1>{{name}}</1>' : 'Hello <1>{{name}}</1>',
      items_one: '{{count}} item',
      items_other: '{{count}} items',
      greeting: 'Hi',
      greeting_male: 'Hi, sir',
      greeting_female: 'Hi, madam',
      status: { open: 'Open', done: 'Done' },
      column: { name: 'Name', date: 'Date' },
      open: 'Open',
      close: 'Close',
      commented: 'Old heading',
      regex: 'In a regular expression only',
      stale: 'Never shown',
    };
  }
  return out;
}

function generate(dir) {
  const next = random(7);
  const write = (name, text) => {
    const file = path.join(dir, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
  };
  for (let f = 0; f < FEATURES; f++) {
    for (let n = 0; n < 10 && f * 10 + n < FILES; n++) write(`src/features/f${f}/Part${n}.tsx`, component(f, n, next));
  }
  for (const locale of ['en', 'de']) {
    const catalogue = {};
    for (let f = 0; f < FEATURES; f++) catalogue[`feature${f}`] = catalogueOf(f, locale === 'de');
    write(`public/locales/${locale}/translation.json`, `${JSON.stringify(catalogue, null, 2)}\n`);
  }
  write('package.json', `${JSON.stringify({ name: 'bench-app', private: true, type: 'module', dependencies: { i18next: '*', 'react-i18next': '*' } }, null, 2)}\n`);
  write('msgscan.config.json', `${JSON.stringify({ base: 'public/locales/en', translations: ['public/locales/de'], src: ['src/**'] }, null, 2)}\n`);
  write(
    'i18next.config.js',
    "export default { locales: ['en', 'de'], extract: { input: ['src/**/*.{ts,tsx}'], output: 'public/locales/{{language}}/{{namespace}}.json' } };\n",
  );
}

const needsSetShim = typeof new Set().union !== 'function';
const bin = (name) => path.join(root, 'node_modules', name);
const CONTENDERS = {
  'msgscan usage': {
    args: [path.join(root, 'bin', 'msgscan.js'), 'usage', '--json'],
    count(stdout) {
      const findings = JSON.parse(stdout);
      const of = (reason) => findings.filter((f) => f.reason === reason && (reason !== 'unused-key' || f.file.includes('/en/'))).length;
      return { unused: of('unused-key'), undefined: of('undefined-key'), dynamic: of('dynamic-key') };
    },
  },
  'i18next-cli status --unused': {
    args: [...(needsSetShim ? ['--require', path.join(__dirname, 'usage-set-methods.js')] : []), bin('i18next-cli/dist/esm/cli.js'), 'status', '--unused'],
    // Its report lists each locale file's unused keys, a `✗ key` line each, under `[en/…] FILE`.
    count(stdout) {
      let locale = null;
      let unused = 0;
      for (const line of stdout.replace(/\u001b\[[0-9;]*m/g, '').split('\n')) {
        const header = /^\[([^/\]]+)\//.exec(line);
        if (header !== null) locale = header[1];
        else if (locale === 'en' && /^\s+✗ /.test(line)) unused += 1;
      }
      return { unused };
    },
  },
  '@lingual/i18n-check --unused': {
    args: [bin('@lingual/i18n-check/dist/bin/index.js'), '--locales', 'public/locales', '--source', 'en', '--format', 'i18next', '--unused', 'src', '--only', 'unused', 'undefined'],
    // Its tables have a row a finding, `│ FILE │ KEY │`: a catalogue's file for an unused key,
    // a source file for an undefined one.
    count(stdout) {
      const rows = stdout.split('\n').map((line) => /^│ (\S+)\s+│ /.exec(line)?.[1]).filter((file) => file !== undefined && file !== 'file');
      return { unused: rows.filter((file) => file.startsWith('public/locales/en/')).length, undefined: rows.filter((file) => file.startsWith('src/')).length };
    },
  },
};

// Standard output goes to a file: a tool that exits right after a large write to a pipe loses
// the end of it (i18n-check's tables do), and a file costs each the same.
function runOnce(dir, { args }) {
  const outFile = path.join(dir, '.bench-stdout');
  const fd = fs.openSync(outFile, 'w');
  const start = process.hrtime.bigint();
  const r = spawnSync(process.execPath, args, { cwd: dir, encoding: 'utf8', stdio: ['ignore', fd, 'pipe'], maxBuffer: 1 << 30, env: { ...process.env, NO_COLOR: '1', FORCE_COLOR: '0' } });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  fs.closeSync(fd);
  const stdout = fs.readFileSync(outFile, 'utf8');
  fs.rmSync(outFile);
  return { ms, status: r.status, stdout, stderr: r.stderr };
}

function main() {
  const dir = values.keep ?? fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-usage-bench-'));
  generate(dir);
  const times = Object.fromEntries(Object.keys(CONTENDERS).map((name) => [name, []]));
  const last = {};
  for (let round = 0; round <= ROUNDS; round++) {
    for (const [name, contender] of Object.entries(CONTENDERS)) {
      const r = runOnce(dir, contender);
      if (round > 0) times[name].push(r.ms);
      last[name] = r;
    }
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const ours = median(times['msgscan usage']);
  const expected = { unused: FEATURES * 30, undefined: null, dynamic: FILES * 2 };
  console.log(`${FILES} source files, ${FEATURES * 10 * 16} keys a catalogue (en, de); ${ROUNDS} rounds, median wall time, Node.js ${process.version}${needsSetShim ? ' (i18next-cli with Set methods added)' : ''}`);
  console.log('| tool | ms | × msgscan | exit | unused keys (en) | undefined keys | dynamic keys |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const [name, contender] of Object.entries(CONTENDERS)) {
    const ms = median(times[name]);
    let counts = {};
    try {
      counts = contender.count(last[name].stdout);
    } catch (err) {
      counts = { unused: `unreadable output (${err.message})` };
    }
    const shown = (n) => (n === undefined ? '–' : String(n));
    console.log(`| ${name} | ${ms.toFixed(0)} | ${(ms / ours).toFixed(1)} | ${last[name].status} | ${shown(counts.unused)} | ${shown(counts.undefined)} | ${shown(counts.dynamic)} |`);
    if (last[name].status !== 0 && last[name].status !== 1) console.log(`  ${name} failed: ${last[name].stderr.slice(0, 400)}`);
  }
  console.log(`Generated: ${expected.unused} unused keys a locale (stale, commented, regex in each component), about ${Math.round(FILES * 0.1)} undefined, ${expected.dynamic} dynamic calls.`);
  if (values.keep === undefined) fs.rmSync(dir, { recursive: true, force: true });
}

main();
