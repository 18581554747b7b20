'use strict';
// The checks of a catalogue's keys against their usages in the code, one module a check, as
// lib/rules/ has them for a translation against its base: { meta, check(context, report) },
// meta as there. They do not run in that runner, which compares one translation with its base:
// these read every catalogue and every source file at once (context.js), and each finding is
// at its own file, a catalogue's or a source's, so report(file, key, line, col, fields).

const RULES = [require('./undefined_key'), require('./dynamic_key'), require('./unused_key')];

const byId = new Map(RULES.map((rule) => [rule.meta.id, rule]));

/** The usage rule of that id, or undefined. */
function usageRuleOf(id) {
  return byId.get(id);
}

module.exports = { RULES, usageRuleOf };
