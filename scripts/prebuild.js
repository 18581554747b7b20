#!/usr/bin/env node
'use strict';
// Builds the binaries that the package ships (`npm pack` runs it as prepack):
// prebuilds/linux-x64/ and prebuilds/linux-arm64/, on an x86-64 Linux host, the Arm one with
// Debian's cross compiler (g++-aarch64-linux-gnu). Each is stripped and must need nothing at run
// time but the C library, libstdc++, libm and libgcc_s.
//   node scripts/prebuild.js

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { buildAddon } = require('./build.js');

const root = path.resolve(__dirname, '..');
// The name node-gyp-build picks for any Node.js with Node-API on glibc.
const fileName = 'msgscan.napi.glibc.node';
const allowedLibraries = new Set(['libc.so.6', 'libstdc++.so.6', 'libm.so.6', 'libgcc_s.so.1']);
const targets = [
  { name: 'linux-x64', triple: 'x86_64-linux-gnu', cmakeArgs: [] },
  { name: 'linux-arm64', triple: 'aarch64-linux-gnu', cmakeArgs: [`-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', 'aarch64-linux-gnu.cmake')}`] },
];

function fail(message) {
  console.error(`prebuild: ${message}`);
  process.exit(1);
}

function tool(command, args) {
  const r = spawnSync(command, args, { encoding: 'utf8' });
  if (r.error || r.status !== 0) fail(`${command} ${args.join(' ')} failed: ${r.error?.message ?? r.stderr}`);
  return r.stdout;
}

if (process.platform !== 'linux' || process.arch !== 'x64') fail('the prebuilt binaries are built on x86-64 Linux');
if (spawnSync('aarch64-linux-gnu-g++', ['--version']).error) {
  fail('the linux-arm64 binary needs the cross compiler: apt-get install g++-aarch64-linux-gnu');
}

fs.rmSync(path.join(root, 'prebuilds'), { recursive: true, force: true });
for (const target of targets) {
  const outputDir = path.join(root, 'build', `prebuild-${target.name}`, 'out');
  const built = buildAddon({ buildDir: path.join(root, 'build', `prebuild-${target.name}`), outputDir, cmakeArgs: target.cmakeArgs });
  const destination = path.join(root, 'prebuilds', target.name, fileName);
  fs.mkdirSync(path.dirname(destination), { recursive: true });
  const strip = target.name === 'linux-x64' ? 'strip' : `${target.triple}-strip`;
  tool(strip, ['--strip-unneeded', '-o', destination, built]);
  const needed = [...tool('readelf', ['-d', destination]).matchAll(/\(NEEDED\).*\[(.+)\]/g)].map((m) => m[1]);
  const extra = needed.filter((library) => !allowedLibraries.has(library));
  if (extra.length > 0) fail(`${destination} needs ${extra.join(', ')} at run time`);
  const glibc = [...tool('readelf', ['-V', destination]).matchAll(/GLIBC_(\d+)\.(\d+)/g)].map((m) => [Number(m[1]), Number(m[2])]);
  const [major, minor] = glibc.sort((a, b) => b[0] - a[0] || b[1] - a[1])[0];
  // On stderr: `npm pack --json` gives its report on stdout.
  console.error(`prebuild: ${path.relative(root, destination)}: ${fs.statSync(destination).size} bytes, glibc ${major}.${minor} or later, needs ${needed.join(', ')}`);
}
