'use strict';
// Builds the floor addons (bench only, never shipped) with CMake from bench/floor/CMakeLists.txt,
// with msgscan.node's own flags: configured once per process into build/bench-floor, then built
// where a source changed. The Node-API headers come from node-api-headers.

const { spawnSync } = require('child_process');
const path = require('path');

const repoRoot = path.resolve(__dirname, '..', '..');
const buildDir = path.join(repoRoot, 'build', 'bench-floor');
// variant 'design': floor.cc alone; 'gc': with gc_finalizers.cc (finalizers run during GC).
const TARGETS = { design: 'floor', gc: 'floor_gc' };

// CMake's log is shown only when a step fails; the error names the step.
function cmake(args, step) {
  const result = spawnSync('cmake', args, { cwd: repoRoot, encoding: 'utf8' });
  if (result.status === 0) return;
  process.stderr.write(`${result.stdout ?? ''}${result.stderr ?? ''}`);
  throw new Error(`${step} failed${result.error ? ` (${result.error.message})` : ''}`);
}

let configured = false;
function configure() {
  if (configured) return;
  const { include_dir: includeDir } = require('node-api-headers');
  cmake(
    [
      '-S', repoRoot,
      '-B', buildDir,
      '-DCMAKE_BUILD_TYPE=Release',
      '-DMSGSCAN_FLOOR=ON',
      '-DMSGSCAN_TESTS=OFF',
      `-DNODE_API_HEADERS_DIR=${includeDir}`,
    ],
    'configuring the floor build',
  );
  configured = true;
}

// The path of the built addon.
function buildFloor(variant = 'design') {
  const target = TARGETS[variant];
  configure();
  cmake(['--build', buildDir, '--target', target], `building ${target}`);
  return path.join(buildDir, `${target}.node`);
}

module.exports = { buildFloor };

if (require.main === module) {
  for (const variant of Object.keys(TARGETS)) console.log(buildFloor(variant));
}
