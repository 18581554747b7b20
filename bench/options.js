'use strict';
// The benchmark's command line: the options, their defaults and the selections they make.

const path = require('path');
const { parseArgs } = require('util');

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
  --no-catalog         skip the structured catalogues (scanCatalog against JSON.parse + walk,
                       jsonc-parser and, on flat catalogues, scanJson)
  --no-checks          skip the checks (placeholders against FormatJS's parser, compareCatalogs)
  --catalog-only       only the structured catalogues and the checks
  --native / --no-native  run scripts/bench-native.sh at the end (default: yes, not with --quick)
  --list               list inputs and contenders, then exit`;

const positive = (flag, value) => {
  const n = Number(value);
  if (!Number.isFinite(n) || n <= 0) throw new Error(`${flag} needs a positive number`);
  return n;
};
const names = (value) => String(value ?? '').split(',').filter(Boolean);
function showHelp() {
  console.log(HELP);
  process.exit(0);
}
const flag = (apply) => ({ type: 'boolean', apply });
const valued = (apply) => ({ type: 'string', apply });

// Each option and what it does to the options so far. They apply in the order given: --quick sets
// the short run's figures, and a later --rounds, --sample-ms or --warmup-ms overrides them.
const OPTIONS = {
  quick: flag((options) => Object.assign(options, { quick: true, rounds: 2, sampleMs: 20, warmupMs: 20 })),
  rounds: valued((options, value) => (options.rounds = Math.round(positive('--rounds', value)))),
  'sample-ms': valued((options, value) => (options.sampleMs = positive('--sample-ms', value))),
  'warmup-ms': valued((options, value) => (options.warmupMs = positive('--warmup-ms', value))),
  inputs: valued((options, value) => (options.inputs = names(value))),
  contenders: valued((options, value) => (options.contenders = names(value))),
  json: valued((options, value) => (options.json = value)),
  file: valued((options, value) => options.files.push(path.resolve(value))),
  'no-memory': flag((options) => (options.memory = false)),
  'no-catalog': flag((options) => (options.catalog = false)),
  'no-checks': flag((options) => (options.checks = false)),
  'catalog-only': flag((options) => Object.assign(options, { catalogOnly: true, native: false })),
  native: flag((options) => (options.native = true)),
  'no-native': flag((options) => (options.native = false)),
  list: flag((options) => (options.list = true)),
  help: { type: 'boolean', short: 'h', apply: showHelp },
};
// What parseArgs reads: the same options without what they do.
const PARSE_OPTIONS = Object.fromEntries(Object.entries(OPTIONS).map(([name, { apply, ...config }]) => [name, config]));

function readOptions(args) {
  const options = {
    rounds: 7, sampleMs: 100, warmupMs: 300, inputs: null, contenders: null, json: null,
    memory: true, memoryInput: 'gen/200k', native: null, list: false, quick: false, files: [],
    catalog: true, catalogOnly: false, checks: true,
  };
  // Not strict: an unknown option, a stray word or a missing number gets this command's own
  // message.
  const { tokens } = parseArgs({ args, options: PARSE_OPTIONS, strict: false, allowPositionals: true, tokens: true });
  for (const token of tokens) {
    if (token.kind !== 'option' || !Object.hasOwn(OPTIONS, token.name)) {
      throw new Error(`unknown option ${token.rawName ?? token.value ?? '--'} (see --help)`);
    }
    OPTIONS[token.name].apply(options, token.value);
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

module.exports = { readOptions, selectedInput, selectedContender };
