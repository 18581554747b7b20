'use strict';
// The browser entry (wasm/browser.mjs) in headless Chromium: a page served from 127.0.0.1 scans
// texts with it, compares catalogue pairs and reads placeholders, and writes what it got into the
// DOM, which --dump-dom hands back; every result must be what the same functions give here on the
// native module.
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { test } = require('node:test');
const { compareCatalogs, scanCatalog, scanJson } = require('../..');
const { readI18next } = require('../../lib/placeholders/i18next.js');
const { readIcu } = require('../../lib/placeholders/icu.js');
const { readMessages } = require('../../lib/placeholders/messages.js');
const { readVue } = require('../../lib/placeholders/vue.js');
const { corpusFiles, root, tempDir } = require('../support/common.js');
const { hostileTexts } = require('../support/hostile-texts.js');

const entry = path.join(root, 'wasm', 'browser.mjs');

function chromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    if (spawnSync(name, ['--version'], { stdio: 'ignore' }).status === 0) return name;
  }
  return null;
}

const browser = chromium();
const skip = !browser ? 'no chromium on PATH (apt-get install chromium)' : !fs.existsSync(entry) && `${entry} is missing: node scripts/build-wasm.js writes it`;

// Calls whose errors must read the same in the page as here, inspect's text of the value too.
const badCalls = `[
  (m) => m.scanJson(42),
  (m) => m.scanJson('{}', { ranges: Symbol('a\\nb') }),
  (m) => m.scanCatalog('{}', { ranges: "it's a \\"text\\" of more than twenty-eight units" }),
  (m) => m.scanCatalog('{}', { layout: "it's" }),
  (m) => m.scanCatalog('{}', { placeholders: 'x\\u0085'.repeat(50) + '\\n' + 'y'.repeat(80) }),
  (m) => m.scanCatalog('{}', Object.create(null, { separator: { value: Object.create(null), enumerable: true } })),
  (m) => m.compareCatalogs([], [], { locale: 5n }),
]`;

// Calls the usage reader must find, and look-alikes in a comment, a string and a regex it must not.
const USAGE_SOURCE = "const a = t('menu.save'); // t('no.comment')\nconst b = '<t(\"no.string\")>'; const r = /t\\('no.regex'\\)/;\nconst c = <Trans i18nKey=\"menu.quit\" />; t(`items.${kind}`);\n";

// The page writes its results as base64 of their UTF-8 JSON, which no HTML escaping touches.
const page = `<!doctype html><meta charset="utf-8"><body><pre id="out">running</pre>
<script type="module">
import msgscan, * as named from '/wasm/browser.mjs';
const { compareCatalogs, readI18next, readIcu, readMessages, readVue, scanCatalog, scanJson } = named;
const out = document.getElementById('out');
try {
  const texts = await (await fetch('/texts.json')).json();
  const pairs = await (await fetch('/pairs.json')).json();
  const values = await (await fetch('/values.json')).json();
  const results = texts.map((text) => {
    const entries = scanJson(text, { ranges: true });
    const messages = scanCatalog(text, { ranges: true });
    return {
      entries: [...entries], complete: entries.complete, problem: entries.problem ?? null,
      messages: [...messages], layout: messages.layout, locale: messages.locale ?? null, problems: messages.problems,
    };
  });
  const findings = pairs.map(({ base, translation, options }) =>
    compareCatalogs(scanCatalog(base, { placeholders: 'auto' }), scanCatalog(translation, { placeholders: 'auto', ranges: true }), options));
  const readings = values.map((value) => [readIcu(value), readI18next(value), readVue(value), readMessages(value, ['count'])]);
  const edited = pairs.map(({ base }) => {
    const key = scanCatalog(base)[0]?.key;
    const text = key === undefined ? base : named.applyEdits(base, named.renameMessage(base, key, key + '_renamed'));
    return [text, named.applyEdits(text, named.sortCatalog(text)), named.setMessage(text, 'added', 'Ä "x"')];
  });
  const usages = named.findKeyUsages(${JSON.stringify(USAGE_SOURCE)}, { language: 'tsx' });
  const errors = ${badCalls}.map((call) => {
    try { call(named); } catch (error) { return [error.name, error.code, error.message]; }
    return null;
  });
  const exported = Object.keys(named).sort();
  const sameDefault = Object.keys(msgscan).length === exported.length - 1 && Object.entries(msgscan).every(([name, f]) => named[name] === f);
  const json = JSON.stringify({ results, findings, readings, edited, usages, errors, exported, sameDefault });
  const bytes = new TextEncoder().encode(json);
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  out.textContent = 'result:' + btoa(binary);
} catch (error) {
  out.textContent = 'error:' + btoa(String(error && error.stack || error));
}
</script>`;

function serve(texts, pairs, values) {
  const files = {
    '/': ['text/html; charset=utf-8', page],
    '/texts.json': ['application/json', JSON.stringify(texts)],
    '/pairs.json': ['application/json', JSON.stringify(pairs)],
    '/values.json': ['application/json', JSON.stringify(values)],
    '/wasm/browser.mjs': ['text/javascript', fs.readFileSync(entry)],
  };
  const server = http.createServer((request, response) => {
    const file = files[request.url];
    response.writeHead(file ? 200 : 404, { 'content-type': file ? file[0] : 'text/plain' });
    response.end(file ? file[1] : 'not found');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function dumpDom(url, userDataDir) {
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`,
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    '--virtual-time-budget=20000', '--dump-dom', url,
  ];
  return new Promise((resolve, reject) => {
    const child = spawn(browser, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const timer = setTimeout(() => child.kill('SIGKILL'), 90_000);
    child.on('error', reject);
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      resolve({ status, signal, stdout, stderr });
    });
  });
}

// Catalogue pairs whose comparison finds something of each kind: plural forms of Polish and Czech
// (the locale from the directory's name, through the stand-in for node:path), placeholders of
// ICU, i18next and a browser extension, keys missing and extra.
const examples = path.join(root, 'examples');
const pairFiles = [
  ['checks/l10n/app_en.arb', 'checks/l10n/app_pl.arb'],
  ['checks/i18next/en/app.json', 'checks/i18next/cs/app.json'],
  ['checks/i18next/en/app.json', 'checks/i18next/ja/app.json'],
  ['extension/_locales/en/messages.json', 'extension/_locales/de/messages.json'],
  ['l10n/app_en.arb', 'l10n/app_de.arb'],
  ['en.json', 'de.json'],
];
const pairs = [
  ...pairFiles.map(([base, translation]) => ({
    base: fs.readFileSync(path.join(examples, base), 'utf8'),
    translation: fs.readFileSync(path.join(examples, translation), 'utf8'),
    options: { translationPath: `examples/${translation}`, untranslated: true },
  })),
  { base: '{"n":"{n, plural, one {#} other {#}}"}', translation: '{"n":"{n, plural, other {#}}"}', options: { translationPath: '/srv/locales/ru/app.json' } },
  { base: '{"n":"{n, plural, one {#} other {#}}"}', translation: '{"n":"{count, plural, other {#}}"}', options: { locale: 'fr' } },
];
const values = [
  '', 'plain', '{n, plural, one {# <b>file</b>} other {# files}}', '{a, select, x {1}}', '{{count}} in $t(folder, {"a": 1})',
  '{{ open', '@:common.hello {name} | {0} items', "{'{'} {x", '$count$ files, $$5, $1', '$other$', '{d, date, ::yyyyMMdd}', '<b>{x</b>',
];

test('the browser entry scans, compares and reads placeholders in headless Chromium as the native module does', { skip, timeout: 120_000 }, async (t) => {
  const texts = [...hostileTexts({ count: 300, seed: 11 })].map(({ text }) => text);
  texts.push('{"@@locale":"de","a":{"b":"c\\n"},"@a":{"description":"d"},"a":"dup"}');
  const corpus = corpusFiles();
  if (corpus.length > 0) texts.push(fs.readFileSync(corpus[0], 'utf8'));
  const server = await serve(texts, pairs, values);
  t.after(() => server.close());
  const { port } = server.address();
  const run = await dumpDom(`http://127.0.0.1:${port}/`, path.join(tempDir(t), 'profile'));
  const found = /id="out">(result|error):([A-Za-z0-9+/=]*)</.exec(run.stdout);
  assert.ok(found, `no result in the page (status ${run.status}, signal ${run.signal}): ${run.stdout.slice(0, 500)} ${run.stderr.slice(-2000)}`);
  const body = Buffer.from(found[2], 'base64').toString('utf8');
  assert.equal(found[1], 'result', body);
  const { results, findings, readings, edited, usages, errors, exported, sameDefault } = JSON.parse(body);
  const expectedErrors = eval(badCalls).map((call) => {
    try {
      call(require('../..'));
    } catch (error) {
      return [error.name, error.code, error.message];
    }
    return null;
  });
  assert.ok(expectedErrors.every((error) => error !== null && error[1].startsWith('ERR_INVALID_ARG_')), JSON.stringify(expectedErrors));
  assert.deepEqual(errors, expectedErrors);
  assert.deepEqual(exported, [
    'applyEdits', 'compareCatalogs', 'default', 'findKeyUsages', 'readI18next', 'readIcu', 'readMessages', 'readVue',
    'removeDuplicates', 'removeMessage', 'removeMessages', 'renameMessage', 'scanCatalog', 'scanJson', 'setMessage', 'setMessages', 'sortCatalog',
  ]);
  // The edits and the usage reader over the browser's module give the native package's results.
  const msgscan = require('../..');
  assert.deepEqual(usages, msgscan.findKeyUsages(USAGE_SOURCE, { language: 'tsx' }));
  assert.ok(usages.length >= 3 && usages.some((u) => u.dynamic), JSON.stringify(usages));
  assert.deepEqual(edited, pairs.map(({ base }) => {
    const key = msgscan.scanCatalog(base)[0]?.key;
    const text = key === undefined ? base : msgscan.applyEdits(base, msgscan.renameMessage(base, key, key + '_renamed'));
    return [text, msgscan.applyEdits(text, msgscan.sortCatalog(text)), msgscan.setMessage(text, 'added', 'Ä "x"')];
  }));
  assert.equal(sameDefault, true);
  const expectedFindings = pairs.map(({ base, translation, options }) =>
    compareCatalogs(scanCatalog(base, { placeholders: 'auto' }), scanCatalog(translation, { placeholders: 'auto', ranges: true }), options));
  const reasons = new Set(expectedFindings.flat().map((finding) => finding.reason));
  for (const reason of ['missing-key', 'extra-key', 'missing-placeholder', 'unknown-placeholder', 'missing-plural-form', 'untranslated', 'bad-message']) {
    assert.ok(reasons.has(reason), reason);
  }
  assert.deepEqual(findings, JSON.parse(JSON.stringify(expectedFindings)));
  const expectedReadings = values.map((value) => [readIcu(value), readI18next(value), readVue(value), readMessages(value, ['count'])]);
  assert.deepEqual(readings, JSON.parse(JSON.stringify(expectedReadings)));
  assert.equal(results.length, texts.length);
  texts.forEach((text, i) => {
    const expected = scanJson(text, { ranges: true });
    const messages = scanCatalog(text, { ranges: true });
    const plain = {
      entries: [...expected], complete: expected.complete, problem: expected.problem ?? null,
      messages: [...messages], layout: messages.layout, locale: messages.locale ?? null, problems: messages.problems,
    };
    assert.deepEqual(results[i], JSON.parse(JSON.stringify(plain)), JSON.stringify(text));
  });
});
