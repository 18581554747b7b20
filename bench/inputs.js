'use strict';
// What the benchmark times: generated catalogues (made once into build/bench-js, again when the
// generator changes) and every file of the real corpus beside the repository.

const fs = require('fs');
const path = require('path');

const repoRoot = path.resolve(__dirname, '..');
const workDir = path.join(repoRoot, 'build', 'bench-js');
const corpusDir = path.resolve(repoRoot, '..', 'shared', 'corpus');
const generator = require.resolve('../test/support/generate.js');
const nestedGenerator = require.resolve('../test/support/catalogues.js');

const GENERATED = [
  { name: 'gen/100', entries: 100, crlf: false },
  { name: 'gen/2k', entries: 2000, crlf: false },
  { name: 'gen/10k', entries: 10000, crlf: false },
  { name: 'gen/200k', entries: 200000, crlf: false },
  { name: 'gen/10k-crlf', entries: 10000, crlf: true },
];
// Nested catalogues as bench/catalog.js makes them (depth 2 to 5): for scanCatalog only, so
// listed apart from the flat inputs that every scan is timed on.
const NESTED = [
  { name: 'nest/100', messages: 100, depth: 2, seed: 11 },
  { name: 'nest/2k', messages: 2000, depth: 3, seed: 12 },
  { name: 'nest/10k', messages: 10000, depth: 4, seed: 13 },
  { name: 'nest/200k', messages: 200000, depth: 5, seed: 14 },
];

function generatedFile({ name, entries, crlf, messages, depth, seed }) {
  const file = path.join(workDir, `${name.replace('/', '-')}.json`);
  const source = messages === undefined ? generator : nestedGenerator;
  const fresh = fs.existsSync(file) && fs.statSync(file).mtimeMs >= fs.statSync(source).mtimeMs;
  if (!fresh) {
    fs.mkdirSync(workDir, { recursive: true });
    const text =
      messages === undefined
        ? require(generator).generate({ entries, crlf })
        : require(nestedGenerator).generateCatalogue({ layout: 'nested', messages, depth, seed });
    fs.writeFileSync(file, text);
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

const nestedInputs = () => NESTED.map((g) => ({ name: g.name, make: () => generatedFile(g) }));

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

module.exports = { listInputs, nestedInputs, fileInput, loadInput };
