'use strict';
const fs = require('fs');
const path = require('path');

const repoRoot = path.resolve(__dirname, '..', '..');

// The package as users load it; a tree whose entry point is not there yet may still have the
// library. { module: exports or null, note: what to tell the reader, or null }.
function loadMsgscan() {
  try {
    return { module: require(repoRoot), note: null };
  } catch (error) {
    const reason = error.message.split('\n')[0];
    const library = path.join(repoRoot, 'build', 'Release', 'msgscan.node');
    if (fs.existsSync(library)) {
      return { module: require(library), note: `entry point not loaded (${reason}); using ${library}` };
    }
    return { module: null, note: `msgscan not loaded (${reason}): peers only` };
  }
}

module.exports = { loadMsgscan };
