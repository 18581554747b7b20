'use strict';
// The checks of a translation against its base, one module a check, in the order the runner
// runs them. A rule is { meta, check }: meta is { id, severity (its default: 'error', 'warning'
// or 'off', a rule that runs only when turned on through compareCatalogs's options.rules), message (a template whose {field}s are the finding's fields), description };
// check(context, report) reads the CompareContext (context.js) and reports each finding as
// report(key, line, col, fields, span, baseSpan): span { start, end } (UTF-16 units) is where
// line and col stand and what the finding covers (a value token, a placeholder, a bracket; none
// for the text's start, 1:1), baseSpan the same of baseLine and baseCol where those are given.
//
// The order matters only for findings at the same place, which keep it: a new rule goes where
// its findings should stand among those of the others at one message.

const RULES = [
  require('./no_locale'),
  require('./missing_key'),
  require('./bad_message'),
  require('./extra_key'),
  require('./empty_translation'),
  require('./unknown_placeholder'),
  require('./placeholder_type'),
  require('./missing_placeholder'),
  require('./markup'),
  require('./whitespace'),
  require('./store_text_length'),
  require('./untranslated'),
  require('./missing_plural_form'),
  require('./missing_rare_plural_form'),
  require('./extra_plural_form'),
  require('./vue_plural_forms'),
  require('./missing_file'),
];

const byId = new Map(RULES.map((rule) => [rule.meta.id, rule]));

/** The rule of that id, or undefined. */
function ruleOf(id) {
  return byId.get(id);
}

module.exports = { RULES, ruleOf };
