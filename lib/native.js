'use strict';
// The native module, found as node-gyp-build finds it: a local build first (build/Release, made by
// scripts/build.js, which no install step runs), then the prebuilt binary for this
// platform that the package ships (prebuilds/<platform>-<arch>/). Node-API keeps one binary good
// for every Node.js version.
// MSGSCAN_ADDON_DIR, when set, names the one directory to load msgscan.node from instead (a
// sanitizer or other special build); workers and child processes inherit it.
const fs = require('node:fs');
const path = require('node:path');
const loadBinding = require('node-gyp-build');

const root = path.join(__dirname, '..');
const addonDir = process.env.MSGSCAN_ADDON_DIR;
if (addonDir) {
  const file = path.resolve(addonDir, 'msgscan.node');
  if (!fs.existsSync(file)) {
    throw new Error(`msgscan: MSGSCAN_ADDON_DIR is ${addonDir}, but ${file} does not exist.`);
  }
  module.exports = require(file);
} else {
  try {
    module.exports = loadBinding(root);
  } catch (error) {
    if (!(error instanceof Error) || !error.message.startsWith('No native build was found')) throw error;
    throw new Error(
      `msgscan: no native module fits this platform (${process.platform}-${process.arch}) and none ` +
        'was built. Build it from source with `node node_modules/msgscan/scripts/build.js` (in a ' +
        'clone: `npm run build`); it needs CMake 3.20 or later, make and a C++20 compiler.',
      { cause: error },
    );
  }
}
