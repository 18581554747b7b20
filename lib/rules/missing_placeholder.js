'use strict';
// missing-placeholder: a placeholder of the base message that the translation drops, at the
// translation message with the base's place.

const { valueSpan } = require('./context');

const meta = {
  id: 'missing-placeholder',
  severity: 'warning',
  message: 'placeholder "{name}" of the base message is missing',
  description: 'A placeholder of the base message that the translation does not use.',
};

function check(context, report) {
  for (const pair of context.pairs) {
    const names = context.placeholderNames(pair);
    if (names === null) continue;
    for (const [name, types] of names.theirs) {
      if (names.ours.has(name)) continue;
      const p = types.values().next().value;
      report(pair.key, pair.message.line, pair.message.col, { name, type: p.type, baseLine: p.line, baseCol: p.col }, valueSpan(pair.message), p);
    }
  }
}

module.exports = { meta, check };
