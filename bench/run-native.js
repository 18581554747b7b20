'use strict';
// The native scanner benchmark at the end of the JavaScript one, through scripts/bench-native.sh.

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const repoRoot = path.resolve(__dirname, '..');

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

const printNativeHint = () =>
  console.log('\nNative scanner benchmark: scripts/bench-native.sh (builds it in Release mode if needed).');

module.exports = { runNative, printNativeHint };
