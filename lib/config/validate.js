'use strict';
// The check of a configuration object (msgscan.config.json, or package.json's "msgscan"), in
// code and in the terms of schema/msgscan.config.schema.json, which states the same contract
// for editors. Returns null when the object is good, else the first fault as
// { property, expected, actual }: the property's path ("rules.missing-key"), what it should be,
// and what it is, for one clear message.

const { LAYOUT_NAMES } = require('../layouts.js');
const { SYNTAXES } = require('../syntaxes.js');
const { ruleOf } = require('../rules');
// msgscan usage's rules and presets, loaded only for a configuration that names one: check's
// start pays nothing for the usage reader.
const usageRuleOf = (id) => require('../usage/rules').usageRuleOf(id);
const presetNames = () => require('../usage').presets;

const SEVERITIES = ['off', 'warn', 'error'];
const PLACEHOLDERS = [...SYNTAXES.map(({ name }) => name), 'none'];
// src and usedKeys: msgscan usage's source files and the keys declared used.
const PATTERN_LISTS = ['translations', 'ignoreKeys', 'ignoreFiles', 'src', 'usedKeys'];
const PROPERTIES = ['$schema', 'base', 'layout', 'placeholders', 'preset', 'rules', ...PATTERN_LISTS];

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const oneOf = (names) => names.map((n) => JSON.stringify(n)).join(', ').replace(/, ([^,]*)$/, ' or $1');

/** What a JSON value is, for a message: a string shown as itself, anything else by its kind. */
function shown(value) {
  if (typeof value === 'string') return JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}…` : value);
  if (Array.isArray(value)) return 'an array';
  if (value === null) return 'null';
  return typeof value === 'object' ? 'an object' : `${typeof value} ${JSON.stringify(value)}`;
}

const fault = (property, expected, value) => ({ property, expected, actual: shown(value) });

function validateConfig(config) {
  if (!isObject(config)) return fault('', 'an object', config);
  for (const name of Object.keys(config)) {
    if (!PROPERTIES.includes(name)) return { property: name, expected: `one of the properties ${oneOf(PROPERTIES.slice(1))}`, actual: 'an unknown property' };
  }
  for (const name of ['$schema', 'base']) {
    if (config[name] !== undefined && (typeof config[name] !== 'string' || config[name] === '')) return fault(name, 'a non-empty string', config[name]);
  }
  if (config.layout !== undefined && !LAYOUT_NAMES.includes(config.layout)) return fault('layout', oneOf(LAYOUT_NAMES), config.layout);
  if (config.placeholders !== undefined && !PLACEHOLDERS.includes(config.placeholders)) return fault('placeholders', oneOf(PLACEHOLDERS), config.placeholders);
  if (config.preset !== undefined && !presetNames().includes(config.preset)) return fault('preset', oneOf(presetNames()), config.preset);
  for (const name of PATTERN_LISTS) {
    const list = config[name];
    if (list === undefined) continue;
    if (!Array.isArray(list)) return fault(name, 'an array of non-empty strings', list);
    const bad = list.findIndex((item) => typeof item !== 'string' || item === '');
    if (bad !== -1) return fault(`${name}[${bad}]`, 'a non-empty string', list[bad]);
  }
  if (config.rules !== undefined) {
    if (!isObject(config.rules)) return fault('rules', 'an object of rule id to "off", "warn" or "error"', config.rules);
    for (const [id, severity] of Object.entries(config.rules)) {
      if (ruleOf(id) === undefined && usageRuleOf(id) === undefined) return { property: `rules.${id}`, expected: 'a rule id (msgscan --help lists them)', actual: 'an unknown rule' };
      if (!SEVERITIES.includes(severity)) return fault(`rules.${id}`, oneOf(SEVERITIES), severity);
    }
  }
  return null;
}

module.exports = { validateConfig, SEVERITIES };
