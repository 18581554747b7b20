'use strict';
// Directories given as FILE: every *.json file below them, recursively, in sorted path order.
// node_modules and folders whose name starts with a dot are passed over; a symbolic link to
// a file is scanned, one to a folder is not followed (so no loop can arise).

const fs = require('node:fs');
const path = require('node:path');

// The stat of what `name` leads to, or null when there is none to be had (a path that is
// not a readable directory is scanned as a file, which reports why it cannot be read).
function statOrNull(name) {
  try {
    return fs.statSync(name);
  } catch {
    return null;
  }
}

function collect(dir, found, failures) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch (err) {
    failures.push({ file: dir, err });
    return;
  }
  for (const entry of entries) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'node_modules' && !entry.name.startsWith('.')) collect(full, found, failures);
    } else if (entry.name.endsWith('.json') && (entry.isFile() || (entry.isSymbolicLink() && statOrNull(full)?.isFile() === true))) {
      found.push(full);
    }
  }
}

/**
 * The files that the arguments name: a directory stands for its catalogues, anything else for
 * itself. Returns { files, failures }, failures being the folders that could not be listed.
 */
function expandArguments(args) {
  const files = [];
  const failures = [];
  for (const arg of args) {
    if (statOrNull(arg)?.isDirectory() !== true) {
      files.push(arg);
      continue;
    }
    const found = [];
    collect(arg, found, failures);
    found.sort();
    files.push(...found);
  }
  return { files, failures };
}

module.exports = { expandArguments };
