'use strict';
// One memory measurement in a process of its own, so that no other parse has touched its heap:
//   node --expose-gc test/support/memory.js WHAT FILE   (WHAT: see MEASURES)
// Prints one JSON line: V8 heap used and RSS before and after one parse (after a full
// collection, with the result still alive), and the process's peak RSS.

const fs = require('fs');

const { loadMsgscan } = require('./load-msgscan.js');

const MEASURES = {
  // Reads the text only: what every other line includes.
  baseline: () => () => null,
  parseJson: () => {
    const { parseJson } = loadMsgscan().module;
    return (text) => parseJson(text);
  },
  parseJsonFile: () => {
    const { parseJsonFile } = loadMsgscan().module;
    return (_text, file) => parseJsonFile(file);
  },
  scanJson: () => {
    const { scanJson } = loadMsgscan().module;
    return (text) => scanJson(text);
  },
  scanJsonFile: () => {
    const { scanJsonFile } = loadMsgscan().module;
    return (_text, file) => scanJsonFile(file);
  },
  scanCatalog: () => {
    const { scanCatalog } = loadMsgscan().module;
    return (text) => scanCatalog(text);
  },
  'JSON.parse+walk': () => require('../../bench/catalog-contenders.js').walkCatalogue,
  'JSON.parse': () => (text) => JSON.parse(text),
  'JSON.parse+entries': () => (text) => Object.entries(JSON.parse(text)),
};

// The peak RSS of this process. getrusage's maxRSS is no use in a child: Linux carries the
// parent's peak over into it at exec. VmHWM belongs to this process's own address space.
function peakRss() {
  try {
    const status = fs.readFileSync('/proc/self/status', 'utf8');
    const kb = /^VmHWM:\s+(\d+) kB/m.exec(status);
    if (kb) return Number(kb[1]) * 1024;
  } catch {}
  return process.resourceUsage().maxRSS * 1024;
}

function measure(what, file) {
  if (typeof gc !== 'function') throw new Error('run with node --expose-gc');
  const parse = MEASURES[what]();
  const text = fs.readFileSync(file, 'utf8');
  gc();
  const before = process.memoryUsage();
  const result = parse(text, file);
  gc();
  const after = process.memoryUsage();
  const entries = result === null ? 0 : Array.isArray(result) ? result.length : Object.keys(result).length;
  return {
    what,
    entries,
    heapUsedBefore: before.heapUsed,
    heapUsedAfter: after.heapUsed,
    rssBefore: before.rss,
    rssAfter: after.rss,
    maxRss: peakRss(),
  };
}

if (require.main === module) {
  const [what, file] = process.argv.slice(2);
  if (!MEASURES[what] || !file) {
    process.stderr.write(`usage: node --expose-gc test/support/memory.js ${Object.keys(MEASURES).join('|')} FILE\n`);
    process.exit(2);
  }
  process.stdout.write(`${JSON.stringify(measure(what, file))}\n`);
}

module.exports = { MEASURES, peakRss };
