'use strict';
// Directories given as FILE: every *.json and *.arb file below them, recursively, in sorted path order.
// node_modules and folders whose name starts with a dot are passed over; a symbolic link to
// a file is scanned, one to a folder is not followed (so no loop can arise), and one that leads
// nowhere (dangling, or a loop of links) is scanned too, which reports why it cannot be read.
// Names are read as bytes and kept so (names.js).

const fs = require('node:fs');
const { joinName, sortNames } = require('./names.js');

const SUFFIXES = [Buffer.from('.json'), Buffer.from('.arb')];
const NODE_MODULES = Buffer.from('node_modules');
const DOT = 0x2e;

// The stat of what `name` leads to, or null when there is none to be had (a path that is
// not a readable directory is scanned as a file, which reports why it cannot be read).
function statOrNull(name) {
  try {
    return fs.statSync(name);
  } catch {
    return null;
  }
}

// Whether a symbolic link is scanned: when it leads to a file or to nothing at all.
function linkIsScanned(full) {
  const target = statOrNull(full);
  return target === null || target.isFile();
}

function collect(dir, found, failures) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true, encoding: 'buffer' });
  } catch (err) {
    failures.push({ file: dir, err });
    return;
  }
  for (const entry of entries) {
    const name = entry.name;
    const full = joinName(dir, name);
    if (entry.isDirectory()) {
      if (!name.equals(NODE_MODULES) && name[0] !== DOT) collect(full, found, failures);
    } else if (SUFFIXES.some((suffix) => endsWith(name, suffix)) && (entry.isFile() || (entry.isSymbolicLink() && linkIsScanned(full)))) {
      found.push(full);
    }
  }
}

function endsWith(bytes, suffix) {
  return bytes.length >= suffix.length && bytes.subarray(bytes.length - suffix.length).equals(suffix);
}

/** Whether `name` is a directory (a link to one included). */
function isDirectory(name) {
  return statOrNull(name)?.isDirectory() === true;
}

/**
 * The catalogues below the directory `dir`, in sorted path order: { files, failures }, failures
 * being the folders below it that could not be listed.
 */
function catalogueFiles(dir) {
  const found = [];
  const failures = [];
  collect(dir, found, failures);
  return { files: sortNames(found), failures };
}

/**
 * The files that the arguments name: a directory stands for its catalogues, anything else for
 * itself. Returns { files, failures, empty }: failures are the folders that could not be listed,
 * empty the directories that hold no catalogue (an error of the run, not a silent pass).
 */
function expandArguments(args) {
  const files = [];
  const failures = [];
  const empty = [];
  for (const arg of args) {
    if (!isDirectory(arg)) {
      files.push(arg);
      continue;
    }
    const below = catalogueFiles(arg);
    failures.push(...below.failures);
    if (below.files.length === 0 && below.failures.length === 0) empty.push(arg);
    files.push(...below.files);
  }
  return { files, failures, empty };
}

module.exports = { expandArguments, catalogueFiles, isDirectory };
