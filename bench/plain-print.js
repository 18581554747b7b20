'use strict';
// What users would write instead of msgscan: read each file, JSON.parse it and print its keys and
// values, one line each (no positions, no escaping). One string per file, one write each, so the
// comparison is with a script written for speed rather than a naive one.
//
//   node bench/plain-print.js FILE...

const fs = require('node:fs');

for (const file of process.argv.slice(2)) {
  const catalogue = JSON.parse(fs.readFileSync(file, 'utf8'));
  let text = '';
  for (const [key, value] of Object.entries(catalogue)) text += `${file}\t${key}\t${value}\n`;
  process.stdout.write(text);
}
