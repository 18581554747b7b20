'use strict';
// The benchmark's output: Markdown tables on standard output.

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

function printHeader(machine, options, notes) {
  console.log(`## msgscan JavaScript benchmark\n`);
  console.log(`${machine.cpu}, nproc ${machine.nproc}, Node ${machine.node} (V8 ${machine.v8}), ${machine.platform}`);
  console.log(`${options.rounds} rounds, samples ≥ ${options.sampleMs} ms, warm-up ${options.warmupMs} ms per contender${options.quick ? ' (quick: smoke test, not for numbers)' : ''}`);
  for (const note of notes) console.log(`note: ${note}`);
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

const printFloorRatio = (ratio) => console.log(`\nparseJson ÷ floor: ${fixed(ratio, 2)}`);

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

function printTargets(list) {
  console.log('\n### Targets (time ratios within a round, median)\n');
  console.log('| ratio | measured | target | met |');
  console.log('|---|---:|---:|---|');
  for (const t of list) {
    const met = t.info ? '' : t.met === null ? 'not measured' : t.met ? 'yes' : '**no**';
    console.log(`| ${t.what} | ${fixed(t.value, 2)} | ${t.limit} | ${met} |`);
  }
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

module.exports = { printHeader, printTable, printFloorRatio, printOverview, printTargets, printMemory };
