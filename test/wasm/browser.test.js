'use strict';
// The browser entry (wasm/browser.mjs) in headless Chromium: a page served from 127.0.0.1 scans
// texts with it and writes what it got into the DOM, which --dump-dom hands back; every result
// must be what scanJson and scanCatalog give here on the native module.
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { test } = require('node:test');
const { scanCatalog, scanJson } = require('../..');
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

// The page writes its results as base64 of their UTF-8 JSON, which no HTML escaping touches.
const page = `<!doctype html><meta charset="utf-8"><body><pre id="out">running</pre>
<script type="module">
import msgscan, { scanCatalog, scanJson } from '/wasm/browser.mjs';
const out = document.getElementById('out');
try {
  const texts = await (await fetch('/texts.json')).json();
  const results = texts.map((text) => {
    const entries = scanJson(text, { ranges: true });
    const messages = scanCatalog(text, { ranges: true });
    return {
      entries: [...entries], complete: entries.complete, problem: entries.problem ?? null,
      messages: [...messages], layout: messages.layout, locale: messages.locale ?? null, problems: messages.problems,
    };
  });
  let errorCode = null;
  try { scanJson(42); } catch (error) { errorCode = error.code; }
  const json = JSON.stringify({ results, errorCode, sameDefault: msgscan.scanJson === scanJson && msgscan.scanCatalog === scanCatalog });
  const bytes = new TextEncoder().encode(json);
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  out.textContent = 'result:' + btoa(binary);
} catch (error) {
  out.textContent = 'error:' + btoa(String(error && error.stack || error));
}
</script>`;

function serve(texts) {
  const files = {
    '/': ['text/html; charset=utf-8', page],
    '/texts.json': ['application/json', JSON.stringify(texts)],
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

test('the browser entry scans in headless Chromium as scanJson and scanCatalog do on the native module', { skip, timeout: 120_000 }, async (t) => {
  const texts = [...hostileTexts({ count: 300, seed: 11 })].map(({ text }) => text);
  texts.push('{"@@locale":"de","a":{"b":"c\\n"},"@a":{"description":"d"},"a":"dup"}');
  const corpus = corpusFiles();
  if (corpus.length > 0) texts.push(fs.readFileSync(corpus[0], 'utf8'));
  const server = await serve(texts);
  t.after(() => server.close());
  const { port } = server.address();
  const run = await dumpDom(`http://127.0.0.1:${port}/`, path.join(tempDir(t), 'profile'));
  const found = /id="out">(result|error):([A-Za-z0-9+/=]*)</.exec(run.stdout);
  assert.ok(found, `no result in the page (status ${run.status}, signal ${run.signal}): ${run.stdout.slice(0, 500)} ${run.stderr.slice(-2000)}`);
  const body = Buffer.from(found[2], 'base64').toString('utf8');
  assert.equal(found[1], 'result', body);
  const { results, errorCode, sameDefault } = JSON.parse(body);
  assert.equal(errorCode, 'ERR_INVALID_ARG_TYPE');
  assert.equal(sameDefault, true);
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
