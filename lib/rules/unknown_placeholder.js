'use strict';
// unknown-placeholder: a placeholder name of a translation message that its base message lacks
// (a name translated or made up), at its first use. In a vue-i18n pipe plural `{n}` and
// `{count}` are vue's own names for the number, whatever the base writes.

const VUE_COUNT = new Set(['n', 'count']);

const meta = {
  id: 'unknown-placeholder',
  severity: 'error',
  message: 'placeholder "{name}" is not in the base message',
  description: 'A placeholder of the translation that the base message does not have.',
};

function check(context, report) {
  for (const pair of context.pairs) {
    const names = context.placeholderNames(pair);
    if (names === null) continue;
    const vuePlural = pair.counterpart.forms !== undefined;
    for (const [name, types] of names.ours) {
      if (names.theirs.has(name) || (vuePlural && VUE_COUNT.has(name) && types.has('argument'))) continue;
      const p = types.values().next().value;
      report(pair.key, p.line, p.col, { name, type: p.type }, p);
    }
  }
}

module.exports = { meta, check };
