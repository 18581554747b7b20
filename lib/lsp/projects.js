'use strict';
// The workspace's projects: each workspace folder's msgscan configurations (msgscan.config.json,
// or a package.json with a "msgscan" property) found below it, so that a monorepo's packages are
// projects of their own; a folder with none below it takes the configuration that governs it
// from above, as `msgscan check` finds one; a folder with neither has no project.
//
// A project is { dir, configFile, layout, placeholders, rules, policy, preset, groups }:
// its catalogues in groups, each a base and the translations checked against it. A base file
// makes one group (name ''); a base directory makes a group per catalogue below it, paired by
// path with the same catalogue below each translation directory (as `msgscan check` pairs them),
// named by its path without the extension, which is how i18next names a namespace. A
// configuration that cannot be read makes no project: it is one of the `faults`, which say why.

const fs = require('node:fs');
const path = require('node:path');
const { findConfig, loadConfig, CONFIG_NAME } = require('../config/find.js');
const { projectArguments } = require('../config/project.js');
const { policyData, policyOf } = require('../cli/policy.js');
const { presets } = require('../usage');

// A workspace of many folders is not searched without end: past this many directories the
// search for configurations stops (those found so far are kept).
const MAX_DIRECTORIES = 20000;

// The framework a project translates with, from its package.json's dependencies; the layout
// decides where none is named (ARB is Flutter's, messages.json a browser extension's).
const PRESET_OF_DEPENDENCY = [
  ['vue-i18n', 'vue-i18n'],
  ['next-intl', 'next-intl'],
  ['react-intl', 'formatjs'],
  ['@formatjs/intl', 'formatjs'],
  ['svelte-i18n', 'svelte-i18n'],
  ['i18next', 'i18next'],
  ['react-i18next', 'i18next'],
];

function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    return null;
  }
}

function hasPackageConfig(file) {
  const parsed = readJson(file);
  return parsed !== null && typeof parsed === 'object' && Object.hasOwn(parsed, 'msgscan');
}

/** The configuration files below `root` (itself included), in a bounded walk. */
function configFilesBelow(root) {
  const found = [];
  const queue = [root];
  for (let next = 0; next < queue.length && next < MAX_DIRECTORIES; next++) {
    const dir = queue[next];
    let entries;
    try {
      entries = fs.readdirSync(dir, { withFileTypes: true });
    } catch {
      continue;
    }
    const names = new Set(entries.map((e) => e.name));
    if (names.has(CONFIG_NAME)) found.push(path.join(dir, CONFIG_NAME));
    else if (names.has('package.json') && hasPackageConfig(path.join(dir, 'package.json'))) found.push(path.join(dir, 'package.json'));
    for (const e of entries) {
      if (e.isDirectory() && e.name !== 'node_modules' && !e.name.startsWith('.')) queue.push(path.join(dir, e.name));
    }
  }
  return found;
}

function isDirectory(file) {
  try {
    return fs.statSync(file).isDirectory();
  } catch {
    return false;
  }
}

function presetOf(dir, layout, chosen) {
  if (chosen !== undefined && presets.includes(chosen)) return chosen;
  const pkg = readJson(path.join(dir, 'package.json'));
  const deps = { ...pkg?.dependencies, ...pkg?.devDependencies, ...pkg?.peerDependencies };
  for (const [dependency, preset] of PRESET_OF_DEPENDENCY) if (Object.hasOwn(deps, dependency)) return preset;
  if (layout === 'arb') return 'flutter';
  if (layout === 'messages') return 'browser-extension';
  return 'i18next';
}

// A base directory's catalogues paired with those of each translation directory.
function directoryGroups(base, translations) {
  const { compareDirectories } = require('../../index.js');
  const groups = new Map();
  const groupOf = (name) => {
    const text = Buffer.isBuffer(name) ? name.toString() : name;
    if (!groups.has(text)) groups.set(text, { name: text.replace(/\.[^./]*$/, ''), base: null, translations: [] });
    return groups.get(text);
  };
  for (const dir of translations) {
    for (const pair of compareDirectories(base, dir).pairs) {
      const group = groupOf(pair.name);
      if (pair.base !== null) group.base = path.resolve(String(pair.base));
      if (pair.translation !== null) group.translations.push(path.resolve(String(pair.translation)));
    }
  }
  return [...groups.values()].filter((group) => group.base !== null);
}

function projectOf(found, chosenPreset) {
  const { dir, config } = found;
  const project = {
    dir,
    configFile: path.resolve(found.file),
    layout: config.layout ?? 'auto',
    placeholders: config.placeholders ?? 'auto',
    rules: config.rules ?? {},
    policy: policyOf(policyData({ rules: config.rules, ignoreKeys: config.ignoreKeys, ignoreFiles: config.ignoreFiles, root: dir })),
    preset: presetOf(dir, config.layout, chosenPreset),
    groups: [],
  };
  if (config.base === undefined) return project;
  const args = projectArguments(found);
  const base = path.resolve(args.base);
  const translations = args.files.map((file) => path.resolve(file));
  project.groups = isDirectory(base) ? directoryGroups(base, translations) : [{ name: '', base, translations }];
  return project;
}

/**
 * The projects of workspace folders `roots` (absolute paths), each once. `preset` (from the
 * client's initializationOptions) names the usage scan's preset for every project.
 */
function discoverProjects(roots, { preset } = {}) {
  const configFiles = new Set();
  const projects = [];
  const faults = [];
  // A configuration that cannot be read is a fault: { file (null when found above a root), message }.
  const add = (load, file = null) => {
    let found;
    try {
      found = load();
    } catch (err) {
      faults.push({ file, message: err.message });
      return;
    }
    if (found === null) return;
    const resolved = path.resolve(found.file);
    if (configFiles.has(resolved)) return;
    configFiles.add(resolved);
    projects.push(projectOf(found, preset));
  };
  for (const root of roots) {
    const below = configFilesBelow(root);
    if (below.length === 0) add(() => findConfig(root));
    for (const file of below) add(() => loadConfig(file), file);
  }
  // The deepest directory first: a file belongs to the nearest project above it.
  projects.sort((a, b) => b.dir.length - a.dir.length);
  return { projects, faults };
}

module.exports = { discoverProjects, MAX_DIRECTORIES };
