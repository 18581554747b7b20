'use strict';
// The files a configuration names: its base, and its translations (files, directories or glob
// patterns), relative to the configuration's directory and given back relative to the working
// directory, as arguments of the command line would be. A pattern stands for the files and
// directories it matches below the directory its literal first segments name, in sorted order
// (node_modules and names starting with a dot passed over, as directories given as FILE are).

const fs = require('node:fs');
const path = require('node:path');
const { compileGlob, isGlob } = require('./glob.js');

// The path as an argument: relative to the working directory, with / between names.
function argumentPath(absolute) {
  return path.relative(process.cwd(), absolute).split(path.sep).join('/') || '.';
}

function walk(dir, relative, out) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch {
    return; // what cannot be listed matches nothing
  }
  for (const entry of entries) {
    if (entry.name === 'node_modules' || entry.name.startsWith('.')) continue;
    const rel = relative === '' ? entry.name : `${relative}/${entry.name}`;
    out.push(rel);
    if (entry.isDirectory()) walk(path.join(dir, entry.name), rel, out);
  }
}

// The paths (relative to `root`, with /) that `pattern` matches.
function expandPattern(root, pattern) {
  const segments = pattern.split('/');
  const literal = [];
  while (segments.length > 1 && !isGlob(segments[0])) literal.push(segments.shift());
  const start = path.join(root, ...literal);
  const re = compileGlob(segments.join('/'), '/');
  const found = [];
  walk(start, '', found);
  const prefix = literal.length === 0 ? '' : `${literal.join('/')}/`;
  return found.filter((rel) => re.test(rel)).sort().map((rel) => prefix + rel);
}

/**
 * The command-line arguments a configuration stands for: { base, files }, each relative to the
 * working directory; a pattern that matches nothing adds nothing (listed in `unmatched`).
 */
function projectArguments({ dir, config }) {
  const files = [];
  const unmatched = [];
  for (const entry of config.translations ?? []) {
    if (!isGlob(entry)) {
      files.push(argumentPath(path.resolve(dir, entry)));
      continue;
    }
    const matched = expandPattern(dir, entry.replace(/^\.\//, ''));
    if (matched.length === 0) unmatched.push(entry);
    for (const rel of matched) files.push(argumentPath(path.join(dir, rel)));
  }
  const base = config.base === undefined ? null : argumentPath(path.resolve(dir, config.base));
  // The base among its own translations (a pattern such as locales/* matches it too) is no translation.
  return { base, files: files.filter((file) => file !== base), unmatched };
}

module.exports = { projectArguments, argumentPath };
