'use strict';
// The language server on a large project: a 10,000-message nested catalogue in 20 locales (a
// base and 19 translations, each with a few findings), and a source file that calls t() on some
// of its keys. Over stdio, as an editor runs it (test/lsp/support/client.js):
//   - a one-character change to an open translation (a value's letter replaced, an incremental
//     didChange) to the publishDiagnostics for it: median, 10th and 90th percentile;
//   - the same change to the open base: to its own diagnostics, and to the last of its 19
//     translations' re-checks;
//   - the server's memory after opening the project (the base and a translation open, a hover
//     that reads every locale): RSS, and the V8 heap after a full collection.
//   node bench/lsp.js [--rounds N]    (default 41 changes of each kind)
// The server's memory is read inside it: this file, preloaded into the server's process with
// MSGSCAN_BENCH_PROBE=1, answers SIGUSR2 with process.memoryUsage() on standard error.

if (process.env.MSGSCAN_BENCH_PROBE === '1' && require.main !== module) {
  process.on('SIGUSR2', () => {
    global.gc?.();
    process.stderr.write(`\nmsgscan-bench-memory ${JSON.stringify(process.memoryUsage())}\n`);
  });
  return;
}

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { performance } = require('node:perf_hooks');
const { spawn } = require('node:child_process');
const { TestClient } = require('../test/lsp/support/client.js');
const { positionOf } = require('../test/lsp/support/project.js');
const { median } = require('./statistics');

const rounds = Number(process.argv[process.argv.indexOf('--rounds') + 1]) || 41;
const MESSAGES = 10000;
const LOCALES = ['en', 'de', 'fr', 'es', 'it', 'pt', 'nl', 'sv', 'da', 'fi', 'nb', 'pl', 'cs', 'sk', 'hu', 'ro', 'bg', 'el', 'tr', 'ja'];

// A nested catalogue: 20 sections of 25 groups of 20 keys; a translation lacks every 997th
// message and has one of its own, so each has findings to publish.
function catalogue(locale) {
  const model = {};
  for (let k = 0; k < MESSAGES; k++) {
    if (locale !== 'en' && k % 997 === 0) continue;
    const section = `section${k % 20}`;
    const group = `group${Math.floor(k / 20) % 25}`;
    model[section] ??= {};
    model[section][group] ??= {};
    model[section][group][`key${k}`] = `${locale} text ${k} with ü and {name}`;
  }
  if (locale !== 'en') model.section0.extra = `${locale} only`;
  return `${JSON.stringify(model, null, 2)}\n`;
}

function makeProject() {
  const dir = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-lsp-bench-')));
  fs.writeFileSync(path.join(dir, 'msgscan.config.json'), JSON.stringify({ base: 'locales/en.json', translations: ['locales/*.json'] }));
  fs.mkdirSync(path.join(dir, 'locales'));
  fs.mkdirSync(path.join(dir, 'src'));
  for (const locale of LOCALES) fs.writeFileSync(path.join(dir, 'locales', `${locale}.json`), catalogue(locale));
  const calls = Array.from({ length: 200 }, (_, k) => `export const m${k} = t('section${k % 20}.group${Math.floor(k / 20) % 25}.key${k}', { name });`);
  fs.writeFileSync(path.join(dir, 'src', 'app.ts'), `import { t } from 'i18next';\nconst name = 'Ada';\n${calls.join('\n')}\n`);
  return dir;
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor((values.length * p) / 100))];
const ms = (value) => `${value.toFixed(1)} ms`;
const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

async function startServer(dir) {
  // The client's start, with this file preloaded into the server for its memory.
  const child = spawn(process.execPath, ['--expose-gc', '--require', __filename, path.join(__dirname, '..', 'bin', 'msgscan.js'), 'lsp'], {
    stdio: ['pipe', 'pipe', 'pipe'],
    env: { ...process.env, MSGSCAN_BENCH_PROBE: '1' },
  });
  const client = new TestClient(child);
  client.initialized = await client.request('initialize', {
    processId: process.pid,
    rootUri: null,
    workspaceFolders: [{ uri: `file://${dir}`, name: 'bench' }],
    capabilities: {},
  });
  client.notify('initialized', {});
  return client;
}

async function serverMemory(client) {
  const before = client.stderr.length;
  client.child.kill('SIGUSR2');
  for (;;) {
    const match = /msgscan-bench-memory (\{.*\})\n/.exec(client.stderr.slice(before));
    if (match) return JSON.parse(match[1]);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// One-character changes to `file` (open as `text`): a value's letter, alternately x and the
// original; resolves to the times to `done(since, started)`.
async function changes(client, file, text, done) {
  const at = text.indexOf(' text 5000 ') + 1;
  const times = [];
  for (let round = 0; round < rounds; round++) {
    const since = client.published.length;
    const range = { start: positionOf(text, at), end: positionOf(text, at + 1) };
    const started = performance.now();
    client.change(file, [{ range, text: round % 2 === 0 ? 'x' : text[at] }]);
    await done(since, started);
    times.push(performance.now() - started);
  }
  return times;
}

async function main() {
  const dir = makeProject();
  try {
    const file = (locale) => path.join(dir, 'locales', `${locale}.json`);
    const started = performance.now();
    const client = await startServer(dir);
    const deText = fs.readFileSync(file('de'), 'utf8');
    client.open(file('de'), deText);
    const first = await client.diagnostics(file('de'));
    const opened = performance.now() - started;
    const enText = fs.readFileSync(file('en'), 'utf8');
    client.open(file('en'), enText);
    const source = path.join(dir, 'src', 'app.ts');
    const sourceText = fs.readFileSync(source, 'utf8');
    client.open(source, sourceText);
    await client.at('textDocument/hover', source, positionOf(sourceText, sourceText.indexOf("t('") + 4));
    await new Promise((resolve) => setTimeout(resolve, 500)); // the base's re-checks on its open
    const memory = await serverMemory(client);

    const translation = await changes(client, file('de'), deText, (since) => client.diagnostics(file('de'), () => true, since));
    const baseOwn = [];
    const base = await changes(client, file('en'), enText, async (since, started) => {
      await client.diagnostics(file('en'), () => true, since);
      baseOwn.push(performance.now() - started);
      await Promise.all(LOCALES.slice(1).map((l) => client.diagnostics(file(l), () => true, since)));
    });
    await client.stop();

    const line = (name, times) => `${name.padEnd(58)}${ms(median(times)).padStart(10)}${ms(percentile(times, 10)).padStart(10)}${ms(percentile(times, 90)).padStart(10)}`;
    const size = fs.statSync(file('en')).size;
    console.log(`msgscan lsp: ${MESSAGES} messages x ${LOCALES.length} locales (${mib(size)} a catalogue), ${rounds} changes each, Node ${process.version}`);
    console.log(`first diagnostics of a translation after start: ${ms(opened)} (${first.length} diagnostics)`);
    console.log(`${''.padEnd(58)}${'median'.padStart(10)}${'p10'.padStart(10)}${'p90'.padStart(10)}`);
    console.log(line('one-character change of a translation: its diagnostics', translation));
    // The base's own diagnostics come first, before its translations' re-checks.
    console.log(line('one-character change of the base: its diagnostics', baseOwn));
    console.log(line('one-character change of the base: all 19 re-checked', base));
    console.log(`server memory, project open: RSS ${mib(memory.rss)}, heap used ${mib(memory.heapUsed)} (after a full collection), heap total ${mib(memory.heapTotal)}, external ${mib(memory.external)}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
