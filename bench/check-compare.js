'use strict';
// compareCatalogs alone on bench/check.js's generated project (run `node bench/check.js` once
// first): each of the 50 translations scanned and compared one at a time, as the command line
// does, the scan's and the comparison's times summed apart. The first pass is what a check run
// pays (code not yet optimised, modules loaded on first use); later passes are warm.
//
//   node bench/check-compare.js [--passes N]

const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { scanCatalogFile, compareCatalogs } = require('..');
const { workDir } = require('./check.js');

const { values } = parseArgs({ options: { passes: { type: 'string', default: '3' } } });
const dir = path.join(workDir, 'locales');
if (!fs.existsSync(dir)) throw new Error(`${dir} is not there: run node bench/check.js first`);
const rules = { 'missing-key': 'warn', 'missing-placeholder': 'error' };
const base = scanCatalogFile(path.join(dir, 'en.json'), { placeholders: 'auto' });
const files = fs.readdirSync(dir).filter((f) => f !== 'en.json');
const ms = (ns) => (Number(ns) / 1e6).toFixed(1);
for (let pass = 0; pass < Number(values.passes); pass++) {
  let scan = 0n;
  let compare = 0n;
  let findings = 0;
  for (const f of files) {
    const start = process.hrtime.bigint();
    const translation = scanCatalogFile(path.join(dir, f), { placeholders: 'auto' });
    const scanned = process.hrtime.bigint();
    findings += compareCatalogs(base, translation, { translationPath: `locales/${f}`, untranslated: false, rules }).length;
    compare += process.hrtime.bigint() - scanned;
    scan += scanned - start;
  }
  console.log(`pass ${pass}: scan ${ms(scan)} ms, compareCatalogs ${ms(compare)} ms (${files.length} files, ${findings} findings)`);
}
