'use strict';
// checkUsages: the three answers about a project's keys, from its catalogues and the usages of
// its source files: undefined-key (at the call), dynamic-key (at the call) and unused-key (at
// the definition, in every catalogue that has it). Findings have the one diagnostic shape,
// { reason, severity, key?, line, col, message } and the fields of their rule, and are given
// back per file: [{ file, findings }], the source files first in the order given, then the
// catalogues. Standard JavaScript only: the command line (lib/cli/usage.js) reads the files.

const { UsageContext } = require('./rules/context.js');
const { RULES } = require('./rules');
const { presetModule } = require('./index.js');

const SEVERITY = { warn: 'warning', error: 'error' };

// A message template as a function of a finding: its {field}s filled with the finding's fields.
function compileTemplate(template) {
  const parts = template.split(/\{(\w+)\}/);
  return (f) => {
    let text = parts[0];
    for (let i = 1; i < parts.length; i += 2) text += String(f[parts[i]] ?? '') + parts[i + 1];
    return text;
  };
}

/**
 * preset: a preset's name; catalogues: [{ file, messages: [{ key, line, col }] }]; sources:
 * [{ file, usages, literals, declared }] (readSource's results); usedKeys: patterns of keys
 * declared used; rules: { [id]: 'off' | 'warn' | 'error' } over each rule's own severity.
 */
function checkUsages({ preset = 'i18next', catalogues, sources, usedKeys = [], rules = {} }) {
  const module = presetModule(preset);
  if (module === undefined) throw new TypeError(`msgscan: no usage preset '${preset}'`);
  const context = new UsageContext({ preset: module, catalogues, sources, usedKeys });
  const byFile = new Map();
  for (const { file } of [...sources, ...catalogues]) if (!byFile.has(file)) byFile.set(file, []);
  for (const rule of RULES) {
    const choice = rules[rule.meta.id];
    if (choice === 'off') continue;
    const severity = SEVERITY[choice] ?? rule.meta.severity;
    const fill = compileTemplate(rule.meta.message);
    const fillUnprefixed = rule.meta.unprefixedMessage === undefined ? fill : compileTemplate(rule.meta.unprefixedMessage);
    const reason = rule.meta.id;
    rule.check(context, (file, key, line, col, fields) => {
      const f = key === undefined ? { reason, severity, line, col } : { reason, severity, key, line, col };
      if (fields !== undefined) Object.assign(f, fields);
      f.message = key === undefined ? fillUnprefixed(f) : fill(f);
      byFile.get(file).push(f);
    });
  }
  // A file's findings in the order of their places.
  const findings = [];
  for (const [file, list] of byFile) {
    list.sort((a, b) => a.line - b.line || a.col - b.col);
    findings.push({ file, findings: list });
  }
  return findings;
}

module.exports = { checkUsages };
