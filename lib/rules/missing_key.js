'use strict';
// missing-key: a key of the base that the translation lacks, at the opening brace of the
// translation's object that should hold it (its nearest parent that the translation has: the
// root object for a top-level key), with the base's place; at 1:1 when the translation has no
// root object (an empty file) or is not a scan's result. A plural form is judged by its family
// as a whole.

const { memberOf, valueSpan } = require('./context');

const meta = {
  id: 'missing-key',
  severity: 'error',
  message: 'key "{key}" is missing',
  description: "A key of the base that the translation does not have (a plural form its locale does not use excepted).",
};

function check(context, report) {
  const { baseKeys, keys, baseFamilies, ownFamilies, rules, translation } = context;
  const holderOf = typeof translation.holderOf === 'function' ? translation.holderOf : () => undefined;
  for (const message of baseKeys.values()) {
    const key = message.key;
    if (keys.has(key)) continue;
    const member = memberOf(key, baseFamilies);
    if (member !== undefined) {
      // A form the translation's locale does not use (item_one for Japanese) is no loss.
      if (rules !== undefined && member.form !== 'other' && !rules[member.ordinal ? 'ordinal' : 'cardinal'].has(member.form)) continue;
      const own = ownFamilies.get(member.stem);
      const forms = own && (member.ordinal ? own.ordinal : own.cardinal);
      if (forms !== undefined && forms.size > 0) continue; // the family's forms are checked by the plural rules
    }
    const holder = holderOf(message.path ?? [key]);
    // The holder's opening bracket; none (1:1) is the text's start.
    const span = holder === undefined ? undefined : { start: holder.offset, end: holder.offset + 1 };
    report(key, holder?.line ?? 1, holder?.col ?? 1, { baseLine: message.line, baseCol: message.col }, span, valueSpan(message));
  }
}

module.exports = { meta, check };
