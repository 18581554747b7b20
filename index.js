'use strict';
// The native module, built from source at install time by scripts/build.js.
const path = require('node:path');

const binary = path.join(__dirname, 'build', 'Release', 'msgscan.node');
let native;
try {
  native = require(binary);
} catch (error) {
  if (error && error.code === 'MODULE_NOT_FOUND') {
    throw new Error(
      `msgscan: the native module ${binary} is not built. Run \`npm rebuild msgscan\` ` +
        '(it needs CMake, a C++20 compiler and libmimalloc-dev).',
      { cause: error },
    );
  }
  throw error;
}
module.exports = native;
