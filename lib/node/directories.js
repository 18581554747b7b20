'use strict';
// compareDirectories: the catalogues of two locale directories paired for comparison, as
// `msgscan --compare en/ de/` pairs them: by their path below each directory.
//
//   const { pairs } = compareDirectories('locales/en', 'locales/de');
//   for (const { name, base, translation } of pairs) …   // base or translation null: missing
//
// Each directory stands for every *.json and *.arb file below it (walk.js: sorted,
// node_modules and dot folders left out, links to folders not followed). Names are strings, or
// the bytes themselves (a Buffer) where they are not UTF-8.

const { catalogueFiles } = require('./walk.js');
const { nameOfKey, relativeKey } = require('./names.js');
const { invalidArgType } = require('../invalid_arg');

// The order of two relative names (Latin-1 strings of their bytes): that of the bytes.
const byBytes = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

function checkDirectory(dir, what) {
  if (typeof dir !== 'string' && !(dir instanceof Uint8Array)) {
    throw invalidArgType(`The "${what}" argument`, 'of type string or an instance of Buffer', dir);
  }
}

/**
 * The catalogues below `baseDir` and below `translationDir`, paired by their path below each.
 * Returns { pairs, failures }: pairs [{ name, base, translation }] in the byte order of `name`
 * (the path below the directories), base and translation the files' paths, one of them null for
 * a catalogue that the other directory lacks; failures [{ side: 'base' | 'translation', path,
 * error }] for each folder that could not be listed (a directory that does not exist among them:
 * nothing is thrown for a file system error).
 */
function compareDirectories(baseDir, translationDir) {
  checkDirectory(baseDir, 'baseDir');
  checkDirectory(translationDir, 'translationDir');
  const base = catalogueFiles(baseDir);
  const own = catalogueFiles(translationDir);
  const baseFiles = new Map(base.files.map((path) => [relativeKey(baseDir, path), path]));
  const ownFiles = new Map(own.files.map((path) => [relativeKey(translationDir, path), path]));
  const names = [...new Set([...baseFiles.keys(), ...ownFiles.keys()])].sort(byBytes);
  const pairs = names.map((key) => ({ name: nameOfKey(key), base: baseFiles.get(key) ?? null, translation: ownFiles.get(key) ?? null }));
  const failures = [
    ...base.failures.map(({ file, err }) => ({ side: 'base', path: file, error: err })),
    ...own.failures.map(({ file, err }) => ({ side: 'translation', path: file, error: err })),
  ];
  return { pairs, failures };
}

module.exports = { compareDirectories };
