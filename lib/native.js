'use strict';
// The module the package runs on. The native module, found as node-gyp-build finds it: a local
// build first (build/Release, made by scripts/build.js in a clone), then the prebuilt binary for
// this platform that the package ships (prebuilds/<platform>-<arch>/). Node-API keeps one binary
// good for every Node.js version. Where none loads (no binary for the platform, or one the
// system cannot load), the WebAssembly build (lib/wasm.js), which has the same scan.
// MSGSCAN_FORCE_WASM=1 selects the WebAssembly build on any platform.
// MSGSCAN_ADDON_DIR, when set, names the one directory to load msgscan.node from instead (a
// sanitizer or other special build), with no fallback; workers and child processes inherit it.
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const addonDir = process.env.MSGSCAN_ADDON_DIR;

function loadNative() {
  try {
    return require('node-gyp-build')(root);
  } catch {
    return null;
  }
}

if (process.env.MSGSCAN_FORCE_WASM === '1') {
  module.exports = require('./wasm');
} else if (addonDir) {
  const file = path.resolve(addonDir, 'msgscan.node');
  if (!fs.existsSync(file)) {
    throw new Error(`msgscan: MSGSCAN_ADDON_DIR is ${addonDir}, but ${file} does not exist.`);
  }
  module.exports = require(file);
} else {
  module.exports = loadNative() ?? require('./wasm');
}
// The strict reader behind the syntax words, the holders and the edits, from the same build.
if (typeof module.exports.readStructure === 'function') require('./structure').useStructureBinding(module.exports);
