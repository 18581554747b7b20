'use strict';
// Where a project's configuration is, as ESLint finds its own: from the working directory up,
// the first directory with msgscan.config.json, or with a package.json that has a "msgscan"
// property, holds it (the first when a directory has both). --config FILE names one instead.
// A configuration that cannot be read or is not what validate.js asks for is a ConfigError
// whose message names the file, the property and what was expected.

const fs = require('node:fs');
const path = require('node:path');
const { validateConfig } = require('./validate.js');

const CONFIG_NAME = 'msgscan.config.json';
const PACKAGE_KEY = 'msgscan';

class ConfigError extends Error {
  name = 'ConfigError';
}

function readText(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return null;
    throw new ConfigError(`${file}: cannot be read: ${err.message}`);
  }
}

// A package.json that does not parse is not ours to judge: the search goes on past it.
function packageConfig(file) {
  const text = readText(file);
  if (text === null) return undefined;
  try {
    const parsed = JSON.parse(text);
    return parsed !== null && typeof parsed === 'object' && Object.hasOwn(parsed, PACKAGE_KEY) ? parsed[PACKAGE_KEY] : undefined;
  } catch {
    return undefined;
  }
}

function parsed(file, text) {
  try {
    return JSON.parse(text);
  } catch (err) {
    throw new ConfigError(`${file}: not JSON: ${err.message}`);
  }
}

function checked(file, config, inPackage) {
  const fault = validateConfig(config);
  if (fault !== null) {
    const at = inPackage ? (fault.property === '' ? PACKAGE_KEY : `${PACKAGE_KEY}.${fault.property}`) : fault.property;
    const where = at === '' ? 'the configuration' : `"${at}"`;
    throw new ConfigError(`${file}: ${where} must be ${fault.expected}, not ${fault.actual}`);
  }
  return { file, dir: path.dirname(path.resolve(file)), config };
}

/** The configuration in `file` (a package.json: its "msgscan" property): { file, dir, config }. */
function loadConfig(file) {
  const text = readText(file);
  if (text === null) throw new ConfigError(`${file}: no such file`);
  if (path.basename(file) === 'package.json') {
    const config = parsed(file, text)?.[PACKAGE_KEY];
    if (config === undefined) throw new ConfigError(`${file}: has no "${PACKAGE_KEY}" property`);
    return checked(file, config, true);
  }
  return checked(file, parsed(file, text), false);
}

/** The configuration that governs `start` (a directory): { file, dir, config }, or null. */
function findConfig(start) {
  for (let dir = path.resolve(start); ; dir = path.dirname(dir)) {
    const own = path.join(dir, CONFIG_NAME);
    const text = readText(own);
    if (text !== null) return checked(shownPath(own), parsed(shownPath(own), text), false);
    const pkg = path.join(dir, 'package.json');
    const config = packageConfig(pkg);
    if (config !== undefined) return checked(shownPath(pkg), config, true);
    if (path.dirname(dir) === dir) return null;
  }
}

// A file as messages show it: relative to the working directory where it is below it.
function shownPath(file) {
  const relative = path.relative(process.cwd(), file);
  return relative.startsWith('..') || path.isAbsolute(relative) ? file : relative;
}

module.exports = { findConfig, loadConfig, ConfigError, CONFIG_NAME };
