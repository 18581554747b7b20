'use strict';
// The JavaScript benchmark: msgscan next to the parsers a user would pick instead, and next to
// the floor of its design. `npm run bench [-- options]`; `--help` lists the options.
// The structured catalogues have a job of their own (catalog.js), run after the flat inputs.
//
// One process. For each input every contender is checked to return the same entries, then
// timed (timing.js); ratios to parseJson are taken within each round and their median is
// reported (statistics.js). Then the targets, the memory of one parse and the native benchmark.

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const v8 = require('v8');
const vm = require('vm');

const { makeContenders } = require('./contenders');
const { loadMsgscan } = require('../test/support/load-msgscan.js');
const { checkInput } = require('./entries-check');
const { buildFloor } = require('./floor/build');
const { listInputs, fileInput, loadInput } = require('./inputs');
const { measureMemory } = require('./memory-runs');
const { runCatalogBench } = require('./catalog');
const { runChecksBench } = require('./checks');
const { readOptions, selectedInput, selectedContender } = require('./options');
const report = require('./report');
const { runNative, printNativeHint } = require('./run-native');
const { roundRatio, summarise } = require('./statistics');
const { targets } = require('./targets');
const { timeInput } = require('./timing');

function loadModule(notes) {
  const { module, note } = loadMsgscan();
  if (note) notes.push(note);
  return module;
}

function loadFloors(notes) {
  const floors = { design: null, gc: null };
  for (const variant of Object.keys(floors)) {
    try {
      floors[variant] = require(buildFloor(variant));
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
  const options = readOptions(process.argv.slice(2));
  const notes = [];
  const msgscan = loadModule(notes);
  const floors = loadFloors(notes);
  const contenders = makeContenders({ msgscan, floors }).filter(
    (c) => c.name === 'parseJson' || selectedContender(c.name, options.contenders),
  );
  const inputs = listInputs(notes).filter((i) => selectedInput(i.name, options.inputs));
  inputs.push(...options.files.map(fileInput));
  if (options.list) {
    console.log(`inputs: ${inputs.map((i) => i.name).join(', ')}`);
    console.log(`contenders: ${contenders.map((c) => c.name).join(', ')}`);
    return;
  }
  v8.setFlagsFromString('--expose-gc');
  const gc = vm.runInNewContext('gc');
  const info = machine();
  report.printHeader(info, options, notes);
  if (options.catalogOnly) {
    if (msgscan) await runCatalogBench(msgscan, options);
    if (msgscan && options.checks) await runChecksBench(msgscan, options);
    return;
  }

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
    report.printTable(input, rows);
    if (contenders.some((c) => c.name === 'floor') && msgscan) {
      report.printFloorRatio(roundRatio(samples, 'parseJson', 'floor'));
    }
    results.push({ input, samples, rows });
    input.text = input.bare = null;
  }
  if (results.length > 1) report.printOverview(results, contenders);
  const targetList = targets(results);
  if (msgscan) report.printTargets(targetList);

  let memory = null;
  if (options.memory) {
    const entry = listInputs([]).find((i) => i.name === options.memoryInput);
    memory = { input: entry.name, rows: measureMemory(entry.make(), msgscan !== null) };
    report.printMemory(entry.name, memory.rows);
  }
  const catalog = options.catalog && msgscan ? await runCatalogBench(msgscan, options) : null;
  const checks = options.checks && msgscan ? await runChecksBench(msgscan, options) : null;
  const native = options.native ? runNative() : null;
  if (!options.native) printNativeHint();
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
      catalog,
      checks,
      native,
    };
    fs.writeFileSync(options.json, `${JSON.stringify(json, null, 1)}\n`);
    console.log(`\nsamples written to ${options.json}`);
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
