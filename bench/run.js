'use strict';
// The JavaScript benchmark: msgscan next to the parsers a user would pick instead, and next to
// the floor of its design. `npm run bench [-- options]`; `--help` lists the options.
//
// Method: one process. For each input, every contender is checked to return the same entries,
// then warmed up, then timed in interleaved rounds: each round takes one sample of every
// contender, in an order rotated by one each round. A sample is back-to-back calls for at least
// --sample-ms, with a turn of the event loop every few milliseconds and one at the end, inside
// the timed span: Node-API finalizers of collected instances run in those turns, so a sample pays
// for the garbage collection and the finalizers of what it made. Ratios to parseJson are taken
// within each round and their median is reported.

const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const v8 = require('v8');
const vm = require('vm');

const { makeContenders } = require('./contenders');
const { loadMsgscan } = require('../test/support/load-msgscan.js');
const { buildFloor } = require('./floor/build');

const repoRoot = path.resolve(__dirname, '..');
const workDir = path.join(repoRoot, 'build', 'bench-js');
const corpusDir = path.resolve(repoRoot, '..', 'shared', 'corpus');
const YIELD_EVERY_MS = 5;

const GENERATED = [
  { name: 'gen/100', entries: 100, crlf: false },
  { name: 'gen/2k', entries: 2000, crlf: false },
  { name: 'gen/10k', entries: 10000, crlf: false },
  { name: 'gen/200k', entries: 200000, crlf: false },
  { name: 'gen/10k-crlf', entries: 10000, crlf: true },
];

const HELP = `usage: node bench/run.js [options]
  --quick              smoke test: 2 rounds of 20 ms samples, inputs gen/100, gen/10k-crlf and
                       one corpus file, memory on gen/10k, no native benchmark
  --rounds N           interleaved rounds per input (default 7)
  --sample-ms N        least duration of one sample (default 100)
  --warmup-ms N        warm-up per contender and input (default 300)
  --inputs A,B         inputs named A or B, or in group A or B (gen, corpus, corpus/uptime-kuma);
                       --list shows the names
  --contenders A,B     contenders whose names start with A or B (parseJson is always kept: the
                       ratios need it)
  --file FILE          also time this catalogue (may be given more than once)
  --json FILE          write every sample and the summaries as JSON
  --no-memory          skip the memory measurement
  --native / --no-native  run scripts/bench-native.sh at the end (default: yes, not with --quick)
  --list               list inputs and contenders, then exit`;

function parseArgs(argv) {
  const options = {
    rounds: 7, sampleMs: 100, warmupMs: 300, inputs: null, contenders: null, json: null,
    memory: true, memoryInput: 'gen/200k', native: null, list: false, quick: false, files: [],
  };
  const number = (flag, value) => {
    const n = Number(value);
    if (!Number.isFinite(n) || n <= 0) throw new Error(`${flag} needs a positive number`);
    return n;
  };
  const names = (value) => String(value ?? '').split(',').filter(Boolean);
  for (let i = 0; i < argv.length; ++i) {
    const flag = argv[i];
    if (flag === '--quick') {
      Object.assign(options, { quick: true, rounds: 2, sampleMs: 20, warmupMs: 20 });
    } else if (flag === '--rounds') options.rounds = Math.round(number(flag, argv[++i]));
    else if (flag === '--sample-ms') options.sampleMs = number(flag, argv[++i]);
    else if (flag === '--warmup-ms') options.warmupMs = number(flag, argv[++i]);
    else if (flag === '--inputs') options.inputs = names(argv[++i]);
    else if (flag === '--contenders') options.contenders = names(argv[++i]);
    else if (flag === '--json') options.json = argv[++i];
    else if (flag === '--file') options.files.push(path.resolve(argv[++i]));
    else if (flag === '--no-memory') options.memory = false;
    else if (flag === '--native') options.native = true;
    else if (flag === '--no-native') options.native = false;
    else if (flag === '--list') options.list = true;
    else if (flag === '--help' || flag === '-h') {
      console.log(HELP);
      process.exit(0);
    } else throw new Error(`unknown option ${flag} (see --help)`);
  }
  if (options.quick) {
    options.inputs ??= ['gen/100', 'gen/10k-crlf', 'corpus/jellyfin-web/ar.json'];
    options.memoryInput = 'gen/10k';
    options.native ??= false;
  }
  options.native ??= true;
  return options;
}

// Inputs: a name, or a group that ends at a slash (gen, corpus, corpus/uptime-kuma). Contenders:
// names that start with the given text (floor takes both floors).
const selectedInput = (name, wanted) =>
  wanted === null || wanted.some((w) => name === w || name.startsWith(`${w.replace(/\/$/, '')}/`));
const selectedContender = (name, wanted) =>
  wanted === null || wanted.some((w) => name.startsWith(w));

// ---- inputs ----

function generatedFile({ name, entries, crlf }) {
  const file = path.join(workDir, `${name.replace('/', '-')}.json`);
  const generator = path.join(__dirname, '..', 'test', 'support', 'generate.js');
  const fresh = fs.existsSync(file) && fs.statSync(file).mtimeMs >= fs.statSync(generator).mtimeMs;
  if (!fresh) {
    const { generate } = require('../test/support/generate.js');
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

function loadInput({ name, make }) {
  const file = make();
  const text = fs.readFileSync(file, 'utf8');
  const input = { name, path: file, text, bytes: Buffer.byteLength(text), entries: 0, bare: null };
  input.textWithoutEntries = () =>
    (input.bare ??= input.text.replace(/[{}]/g, (c) => (c === '{' ? '[' : ']')));
  return input;
}

// ---- the check before timing ----

function decodedKey(raw) {
  try {
    return JSON.parse(`"${raw}"`);
  } catch {
    return raw;
  }
}

// Every contender against the reference (parseJson, or the first peer without the module).
// Returns a description of the first difference, or null.
function checkInput(input, contenders) {
  const withRows = contenders.filter((c) => c.collect);
  const reference = withRows.find((c) => c.positions);
  if (!reference) {
    input.entries = Object.keys(JSON.parse(input.text)).length;
    return null;
  }
  const expected = reference.collect(input);
  input.entries = expected.length;
  const show = (row) => JSON.stringify(row);
  for (const contender of withRows) {
    if (contender === reference) continue;
    const got = contender.collect(input);
    const count = Math.max(got.length, expected.length);
    for (let i = 0; i < count; ++i) {
      const want = expected[i];
      const have = got[i];
      let same = want !== undefined && have !== undefined;
      if (same) {
        const key = contender.keys === 'raw' ? want[0] : decodedKey(want[0]);
        same = key === have[0] && want[1] === have[1];
        if (same && contender.positions) same = want[2] === have[2] && want[3] === have[3];
      }
      if (!same) {
        return (
          `${input.name}: ${contender.name} differs from ${reference.name} at entry ${i} ` +
          `(${reference.name}: ${expected.length} entries, ${contender.name}: ${got.length})\n` +
          `  ${reference.name}: ${want === undefined ? '(none)' : show(want)}\n` +
          `  ${contender.name}: ${have === undefined ? '(none)' : show(have)}` +
          (contender.keys === 'raw' ? '' : '\n  (keys compared decoded)') +
          (contender.positions ? '' : '\n  (positions not compared: it gives none)')
        );
      }
    }
  }
  return null;
}

// ---- timing ----

const turnOfLoop = () => new Promise(setImmediate);
let sink = 0;

async function sample(contender, input, minMs) {
  const { run } = contender;
  let calls = 0;
  const start = performance.now();
  let lastTurn = start;
  let now = start;
  do {
    sink += run(input);
    ++calls;
    now = performance.now();
    if (now - lastTurn >= YIELD_EVERY_MS) {
      await turnOfLoop();
      now = lastTurn = performance.now();
    }
  } while (now - start < minMs);
  await turnOfLoop();
  const ms = performance.now() - start;
  return { calls, ms, perCallMs: ms / calls };
}

async function timeInput(input, contenders, options) {
  for (const contender of contenders) await sample(contender, input, options.warmupMs);
  const samples = [];
  for (let round = 0; round < options.rounds; ++round) {
    for (let k = 0; k < contenders.length; ++k) {
      const contender = contenders[(k + round) % contenders.length];
      samples.push({ round, contender: contender.name, ...(await sample(contender, input, options.sampleMs)) });
    }
  }
  return samples;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Median over rounds of (time of a) / (time of b), both taken in the same round; b may be a list
// of contenders whose times are added.
function roundRatio(samples, a, b) {
  const byRound = new Map();
  for (const s of samples) {
    if (!byRound.has(s.round)) byRound.set(s.round, {});
    byRound.get(s.round)[s.contender] = s.perCallMs;
  }
  const ratios = [];
  const parts = Array.isArray(b) ? b : [b];
  for (const times of byRound.values()) {
    if (times[a] === undefined || parts.some((p) => times[p] === undefined)) continue;
    ratios.push(times[a] / parts.reduce((sum, p) => sum + times[p], 0));
  }
  return ratios.length ? median(ratios) : undefined;
}

function summarise(input, samples, contenders) {
  const rows = contenders.map(({ name }) => {
    const own = samples.filter((s) => s.contender === name).map((s) => s.perCallMs);
    const perCallMs = median(own);
    return {
      contender: name,
      perCallMs,
      spread: (Math.max(...own) - Math.min(...own)) / perCallMs,
      mbPerS: input.bytes / 1e6 / (perCallMs / 1e3),
      entriesPerS: input.entries / (perCallMs / 1e3),
      toParseJson: roundRatio(samples, name, 'parseJson'),
    };
  });
  return rows;
}

// ---- printing ----

const fixed = (x, digits) => (x === undefined || Number.isNaN(x) ? '–' : x.toFixed(digits));
function duration(ms) {
  if (ms >= 1000) return `${fixed(ms / 1000, 2)} s`;
  if (ms >= 1) return `${fixed(ms, ms >= 100 ? 0 : ms >= 10 ? 1 : 2)} ms`;
  return `${fixed(ms * 1000, ms >= 0.1 ? 0 : 1)} µs`;
}
function count(x) {
  if (x >= 1e6) return `${fixed(x / 1e6, 2)} M`;
  if (x >= 1e3) return `${fixed(x / 1e3, 1)} k`;
  return fixed(x, 0);
}

function printTable(input, rows) {
  console.log(`\n### ${input.name}: ${(input.bytes / 1e6).toFixed(input.bytes < 1e6 ? 3 : 1)} MB, ${input.entries} entries\n`);
  console.log('| contender | median per call | MB/s | entries/s | time ÷ parseJson | spread |');
  console.log('|---|---:|---:|---:|---:|---:|');
  for (const r of rows) {
    console.log(
      `| ${r.contender} | ${duration(r.perCallMs)} | ${fixed(r.mbPerS, 1)} | ${count(r.entriesPerS)}` +
        ` | ${fixed(r.toParseJson, 2)} | ${fixed(r.spread * 100, 0)}% |`,
    );
  }
}

function printOverview(results, contenders) {
  const names = contenders.map((c) => c.name).filter((n) => n !== 'parseJson');
  console.log('\n### Time ÷ parseJson, all inputs (median of per-round ratios; > 1: slower than parseJson)\n');
  console.log(`| input | ${names.join(' | ')} |`);
  console.log(`|---|${names.map(() => '---:').join('|')}|`);
  for (const { input, rows } of results) {
    const by = Object.fromEntries(rows.map((r) => [r.contender, r.toParseJson]));
    console.log(`| ${input.name} | ${names.map((n) => fixed(by[n], 2)).join(' | ')} |`);
  }
}

// ---- targets ----

function targets(results) {
  const out = [];
  const find = (name) => results.find((r) => r.input.name === name);
  const ratio = (name, a, b) => {
    const r = find(name);
    return r ? roundRatio(r.samples, a, b) : undefined;
  };
  const add = (what, value, limit, met) => out.push({ what, value, limit, met: value === undefined ? null : met(value) });
  for (const size of ['gen/10k', 'gen/200k']) {
    add(`${size}: parseJson ÷ floor`, ratio(size, 'parseJson', 'floor'), '≤ 1.15', (v) => v <= 1.15);
  }
  // Not a target: the floor plus the text conversion that every parseJson call makes.
  for (const size of ['gen/10k', 'gen/200k']) {
    const r = find(size);
    const value = r && roundRatio(r.samples, 'parseJson', ['floor', 'parseJson, no entries']);
    if (value !== undefined) out.push({ what: `${size}: parseJson ÷ (floor + parseJson, no entries)`, value, limit: '(information)', met: null, info: true });
  }
  add('gen/200k: JSON.parse+entries ÷ parseJson+key,value', ratio('gen/200k', 'JSON.parse+entries', 'parseJson+key,value'), '> 1', (v) => v > 1);
  for (const { input } of results) {
    for (const peer of ['momoa', 'json-to-ast']) {
      const value = ratio(input.name, peer, 'parseJson+key,value');
      if (value !== undefined) add(`${input.name}: ${peer} ÷ parseJson+key,value`, value, '> 1', (v) => v > 1);
    }
  }
  // The plain-data path against what a user would pick instead, input by input.
  for (const { input } of results) {
    const atLeast = input.name === 'gen/100' ? 1 : 3;
    const pairs = [
      ['JSON.parse+entries', 'scanJson+all', atLeast],
      ['jsonc-parser visit', 'scanJson+all', 3],
    ];
    if (input.name === 'gen/200k') pairs.push(['readFile+JSON.parse+entries', 'scanJsonFile+all', 3]);
    for (const [peer, own, limit] of pairs) {
      const value = ratio(input.name, peer, own);
      if (value !== undefined) add(`${input.name}: ${peer} ÷ ${own}`, value, `≥ ${limit}`, (v) => v >= limit);
    }
  }
  add('gen/200k: readFile+JSON.parse+entries ÷ parseJsonFile+all', ratio('gen/200k', 'readFile+JSON.parse+entries', 'parseJsonFile+all'), '≥ 1.3', (v) => v >= 1.3);
  return out;
}

function printTargets(list) {
  console.log('\n### Targets (time ratios within a round, median)\n');
  console.log('| ratio | measured | target | met |');
  console.log('|---|---:|---:|---|');
  for (const t of list) {
    const met = t.info ? '' : t.met === null ? 'not measured' : t.met ? 'yes' : '**no**';
    console.log(`| ${t.what} | ${fixed(t.value, 2)} | ${t.limit} | ${met} |`);
  }
}

// ---- memory ----

function measureMemory(file, haveModule) {
  const kinds = ['baseline', 'JSON.parse', 'JSON.parse+entries'];
  if (haveModule) kinds.splice(1, 0, 'parseJson', 'parseJsonFile', 'scanJson', 'scanJsonFile');
  const rows = [];
  for (const what of kinds) {
    const child = spawnSync(process.execPath, ['--expose-gc', path.join(__dirname, '..', 'test', 'support', 'memory.js'), what, file], { encoding: 'utf8' });
    if (child.status !== 0) throw new Error(`memory ${what}: ${child.stderr || child.status}`);
    rows.push(JSON.parse(child.stdout));
  }
  return rows;
}

function printMemory(name, rows) {
  const mb = (x) => (x / 1e6).toFixed(1);
  console.log(`\n### Memory: one parse of ${name}, own process each (after a full GC, result alive)\n`);
  console.log('| parse | V8 heap used (MB) | heap growth (MB) | RSS after (MB) | peak RSS (MB) |');
  console.log('|---|---:|---:|---:|---:|');
  for (const r of rows) {
    console.log(`| ${r.what} | ${mb(r.heapUsedAfter)} | ${mb(r.heapUsedAfter - r.heapUsedBefore)} | ${mb(r.rssAfter)} | ${mb(r.maxRss)} |`);
  }
}

// ---- native benchmark ----

// Its summary (stderr with the JSON format) is printed; its JSON report is returned.
function runNative() {
  const script = path.join(repoRoot, 'scripts', 'bench-native.sh');
  if (!fs.existsSync(script)) {
    console.log('\nNative scanner benchmark: scripts/bench-native.sh is not there.');
    return null;
  }
  console.log('\n### Native scanner benchmark (scripts/bench-native.sh)');
  const child = spawnSync(script, ['--benchmark_format=json'], {
    cwd: repoRoot, encoding: 'utf8', maxBuffer: 64 << 20,
  });
  const log = child.stderr ?? '';
  const at = log.indexOf('Throughput relative');
  console.log(`\n\`\`\`\n${(at >= 0 ? log.slice(at) : log.slice(-4000)).trimEnd()}\n\`\`\``);
  if (child.status !== 0) {
    console.log(`scripts/bench-native.sh failed (exit ${child.status ?? child.signal})`);
    return null;
  }
  try {
    return JSON.parse(child.stdout);
  } catch {
    return null;
  }
}

// ---- main ----

function loadModule(notes) {
  const { module, note } = loadMsgscan();
  if (note) notes.push(note);
  return module;
}

function loadFloors(notes) {
  const floors = { design: null, gc: null };
  for (const variant of Object.keys(floors)) {
    try {
      floors[variant] = require(buildFloor(workDir, variant));
    } catch (error) {
      notes.push(`floor addon (${variant}) not built: ${error.message.split('\n')[0]}`);
    }
  }
  return floors;
}

function machine() {
  const cpus = os.cpus();
  let nproc = cpus.length;
  try {
    nproc = Number(execFileSync('nproc', { encoding: 'utf8' }).trim());
  } catch {}
  return { cpu: cpus[0]?.model ?? 'unknown', nproc, node: process.version, v8: process.versions.v8, platform: `${os.type()} ${os.release()}` };
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const notes = [];
  const msgscan = loadModule(notes);
  const floors = loadFloors(notes);
  const contenders = makeContenders({ msgscan, floors }).filter(
    (c) => c.name === 'parseJson' || selectedContender(c.name, options.contenders),
  );
  const inputs = listInputs(notes).filter((i) => selectedInput(i.name, options.inputs));
  for (const file of options.files) inputs.push({ name: `file/${path.basename(file)}`, make: () => file });
  if (options.list) {
    console.log(`inputs: ${inputs.map((i) => i.name).join(', ')}`);
    console.log(`contenders: ${contenders.map((c) => c.name).join(', ')}`);
    return;
  }
  v8.setFlagsFromString('--expose-gc');
  const gc = vm.runInNewContext('gc');
  const info = machine();
  console.log(`## msgscan JavaScript benchmark\n`);
  console.log(`${info.cpu}, nproc ${info.nproc}, Node ${info.node} (V8 ${info.v8}), ${info.platform}`);
  console.log(`${options.rounds} rounds, samples ≥ ${options.sampleMs} ms, warm-up ${options.warmupMs} ms per contender${options.quick ? ' (quick: smoke test, not for numbers)' : ''}`);
  for (const note of notes) console.log(`note: ${note}`);

  const results = [];
  for (const entry of inputs) {
    const input = loadInput(entry);
    const difference = checkInput(input, contenders);
    if (difference) {
      console.error(`\nentries differ, nothing timed:\n${difference}`);
      process.exit(1);
    }
    gc();
    const samples = await timeInput(input, contenders, options);
    const rows = summarise(input, samples, contenders);
    printTable(input, rows);
    if (contenders.some((c) => c.name === 'floor') && msgscan) {
      console.log(`\nparseJson ÷ floor: ${fixed(roundRatio(samples, 'parseJson', 'floor'), 2)}`);
    }
    results.push({ input, samples, rows });
    input.text = input.bare = null;
  }
  if (results.length > 1) printOverview(results, contenders);
  const targetList = targets(results);
  if (msgscan) printTargets(targetList);

  let memory = null;
  if (options.memory) {
    const entry = listInputs([]).find((i) => i.name === options.memoryInput);
    memory = { input: entry.name, rows: measureMemory(entry.make(), msgscan !== null) };
    printMemory(entry.name, memory.rows);
  }
  const native = options.native ? runNative() : null;
  if (!options.native) {
    console.log('\nNative scanner benchmark: scripts/bench-native.sh (builds it in Release mode if needed).');
  }
  if (options.json) {
    const json = {
      machine: info,
      options,
      notes,
      inputs: results.map(({ input, samples, rows }) => ({
        name: input.name, path: input.path, bytes: input.bytes, entries: input.entries, samples, summary: rows,
      })),
      targets: targetList,
      memory,
      native,
    };
    fs.writeFileSync(options.json, `${JSON.stringify(json, null, 1)}\n`);
    console.log(`\nsamples written to ${options.json}`);
  }
  if (sink === -1) console.log(sink);
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
