'use strict';
// What the cross-locale rules compare a file with: its base catalogue, named by the rule's
// `base` option (relative to ESLint's working directory), else by the shared setting
// `settings.msgscan.base`, else by the msgscan configuration that governs the file (found from
// the file's directory up, as `msgscan check` finds it from the working directory; its `base`
// relative to the configuration). A base directory pairs with the file by the path below the
// file's locale directory, as `msgscan --compare en/ de/` pairs them: with base locales/en,
// locales/de/app/common.json is held to locales/en/app/common.json.
//
// A base is read once per lint run and kept by its path and options, read again only when its
// modification time or size changes (an editor's ESLint server lints for a long time).

const fs = require('node:fs');
const path = require('node:path');
const { findConfig, ConfigError } = require('../config/find.js');
const { scanCatalogFile } = require('../../index.js');

// A directory's configuration, looked up once per directory: { found ({ file, dir, config } or
// null), stamp (the found file's modification time and size) }. One edited since is read again.
const configs = new Map();

const stampOf = (file) => {
  try {
    const { mtimeMs, size } = fs.statSync(file);
    return `${mtimeMs} ${size}`;
  } catch {
    return undefined;
  }
};

/** The msgscan configuration that governs `file`, or null; a bad one throws its ConfigError. */
function projectOf(file) {
  if (typeof file !== 'string' || !path.isAbsolute(file)) return null;
  const dir = path.dirname(file);
  const kept = configs.get(dir);
  if (kept !== undefined && (kept.found === null || stampOf(kept.found.file) === kept.stamp)) return kept.found;
  let found = findConfig(dir);
  if (found !== null) found = { ...found, file: path.resolve(found.file), dir: path.resolve(found.dir) };
  configs.set(dir, { found, stamp: found === null ? undefined : stampOf(found.file) });
  return found;
}

// The base a rule names for the file, as an absolute path, or null when none is named.
function namedBase(context) {
  const option = context.options[0]?.base ?? context.settings?.msgscan?.base;
  if (option !== undefined) return path.resolve(context.cwd, option);
  const found = projectOf(context.physicalFilename);
  return found?.config.base === undefined ? null : path.resolve(found.dir, found.config.base);
}

function isDirectory(file) {
  try {
    return fs.statSync(file).isDirectory();
  } catch {
    return false;
  }
}

/**
 * The base file of the linted file: an absolute path, or null when the file has none to be held
 * to (no base named; the file is the base, or lies in the base directory; a base directory with
 * no counterpart of it).
 */
function baseFileOf(context) {
  const named = namedBase(context);
  const file = path.resolve(context.physicalFilename);
  if (named === null || named === file) return null;
  if (!isDirectory(named)) return named;
  // locales/en beside locales/de: the path below the file's own locale directory.
  const below = path.relative(path.dirname(named), file).split(path.sep);
  if (below.length < 2 || below[0] === '..' || below[0] === path.basename(named)) return null;
  const counterpart = path.join(named, ...below.slice(1));
  return fs.existsSync(counterpart) ? counterpart : null;
}

const bases = new Map();

/** The base's scan with the file's scan options, read once while the file stays the same. */
function readBase(file, options) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (err) {
    throw new Error(`msgscan: the base catalogue ${file} cannot be read: ${err.message}`);
  }
  const id = `${file}\u0000${options.layout}\u0000${options.separator}\u0000${options.placeholders}`;
  const kept = bases.get(id);
  if (kept !== undefined && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept.result;
  const { layout, separator, placeholders } = options;
  const result = scanCatalogFile(file, placeholders === undefined ? { layout: baseLayout(file, layout), separator } : { layout: baseLayout(file, layout), separator, placeholders });
  bases.set(id, { mtimeMs: stat.mtimeMs, size: stat.size, result });
  return result;
}

// The file's layout, unless that was only ARB for its *.arb name: the base then detects its own.
function baseLayout(file, layout) {
  return layout === 'arb' && !/\.arb$/i.test(file) ? 'auto' : layout;
}

module.exports = { projectOf, baseFileOf, readBase, ConfigError };
