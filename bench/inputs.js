'use strict';
// What the benchmark times: generated catalogues (made once into build/bench-js, again when the
// generator changes) and every file of the real corpus beside the repository.

const fs = require('fs');
const path = require('path');

const repoRoot = path.resolve(__dirname, '..');
const workDir = path.join(repoRoot, 'build', 'bench-js');
const corpusDir = path.resolve(repoRoot, '..', 'shared', 'corpus');
const generator = require.resolve('../test/support/generate.js');

const GENERATED = [
  { name: 'gen/100', entries: 100, crlf: false },
  { name: 'gen/2k', entries: 2000, crlf: false },
  { name: 'gen/10k', entries: 10000, crlf: false },
  { name: 'gen/200k', entries: 200000, crlf: false },
  { name: 'gen/10k-crlf', entries: 10000, crlf: true },
];

function generatedFile({ name, entries, crlf }) {
  const file = path.join(workDir, `${name.replace('/', '-')}.json`);
  const fresh = fs.existsSync(file) && fs.statSync(file).mtimeMs >= fs.statSync(generator).mtimeMs;
  if (!fresh) {
    const { generate } = require(generator);
    fs.mkdirSync(workDir, { recursive: true });
    fs.writeFileSync(file, generate({ entries, crlf }));
  }
  return file;
}

function corpusFiles() {
  if (!fs.existsSync(corpusDir)) return null;
  const files = [];
  for (const project of fs.readdirSync(corpusDir).sort()) {
    const dir = path.join(corpusDir, project);
    if (!fs.statSync(dir).isDirectory()) continue;
    for (const file of fs.readdirSync(dir).sort()) {
      if (file.endsWith('.json')) files.push(`${project}/${file}`);
    }
  }
  return files;
}

// Every input by name, each with make() -> its file (generated on first use). What the reader
// should know (a missing corpus) goes into notes.
function listInputs(notes) {
  const inputs = GENERATED.map((g) => ({ name: g.name, make: () => generatedFile(g) }));
  const corpus = corpusFiles();
  if (corpus === null) notes.push(`corpus skipped: ${corpusDir} not found`);
  else {
    for (const file of corpus) {
      inputs.push({ name: `corpus/${file}`, make: () => path.join(corpusDir, file) });
    }
  }
  return inputs;
}

// A catalogue given with --file.
const fileInput = (file) => ({ name: `file/${path.basename(file)}`, make: () => file });

// The input's text and sizes; its entry count is set by the check before timing.
function loadInput({ name, make }) {
  const file = make();
  const text = fs.readFileSync(file, 'utf8');
  const input = { name, path: file, text, bytes: Buffer.byteLength(text), entries: 0, bare: null };
  input.textWithoutEntries = () =>
    (input.bare ??= input.text.replace(/[{}]/g, (c) => (c === '{' ? '[' : ']')));
  return input;
}

module.exports = { listInputs, fileInput, loadInput };
