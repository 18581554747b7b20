'use strict';
// Builds the floor addon (bench only, never shipped) with one direct compiler call, when its
// source is newer than the library. The Node-API headers come from node-api-headers; the host's
// symbols stay undefined in the library and bind when node loads it.

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

// variant 'design': floor.cc alone; 'gc': with gc_finalizers.cc (finalizers run during GC).
function buildFloor(outDir, variant = 'design') {
  const sources = [path.join(__dirname, 'floor.cc')];
  if (variant === 'gc') sources.push(path.join(__dirname, 'gc_finalizers.cc'));
  const target = path.join(outDir, variant === 'gc' ? 'floor_gc.node' : 'floor.node');
  const newest = Math.max(...sources.map((s) => fs.statSync(s).mtimeMs), fs.statSync(__filename).mtimeMs);
  const fresh = fs.existsSync(target) && fs.statSync(target).mtimeMs >= newest;
  if (!fresh) {
    fs.mkdirSync(outDir, { recursive: true });
    const { include_dir: includeDir } = require('node-api-headers');
    const compiler = process.env.CXX || 'c++';
    const args = [
      '-std=c++20', '-O2', '-fPIC', '-shared', '-fvisibility=hidden',
      '-Wall', '-Wextra', '-Wpedantic',
      '-isystem', includeDir, ...sources, '-o', target, '-lmimalloc',
    ];
    execFileSync(compiler, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  }
  return target;
}

module.exports = { buildFloor };

if (require.main === module) {
  const out = process.argv[2] || path.resolve(__dirname, '..', '..', 'build', 'bench-js');
  console.log(buildFloor(out, 'design'));
  console.log(buildFloor(out, 'gc'));
}
