'use strict';
// unknown-placeholder: a placeholder name of a translation message that its base message lacks
// (a name translated or made up), at its first use.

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
    for (const [name, types] of names.ours) {
      if (names.theirs.has(name)) continue;
      const p = types.values().next().value;
      report(pair.key, p.line, p.col, { name, type: p.type });
    }
  }
}

module.exports = { meta, check };
