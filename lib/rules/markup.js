'use strict';
// markup: a tag of the base message (`<b>`, `</b>`, `<0>`, `<br/>`) that the translation lacks,
// or one it adds, counted by name and kind (opening, closing, self-closing) so that tags may
// move with the words; at the message. Where the syntax reads tags as placeholders (ICU's
// `<b>…</b>`), the placeholder rules report them and this rule passes the message over.

const { valueSpan } = require('./context');

const meta = {
  id: 'markup',
  severity: 'warning',
  message: 'tag {name} {detail}',
  description: "A markup tag of the base message that the translation lacks, or one it adds.",
};

// `<name …>`, `</name>`, `<name/>`: a name of letters, digits, `.`, `-`, `_` starting with a
// letter or digit (react-i18next's `<0>`), and attributes holding no `<` or `>`.
const TAG = /<(\/?)([A-Za-z0-9][\w.-]*)(?:\s[^<>]*?)?(\/?)>/g;

// Each tag of a value as `<b>`, `</b>` or `<br/>` (attributes left out) → its count.
function tags(value) {
  const counts = new Map();
  for (const [, close, name, selfClose] of value.matchAll(TAG)) {
    const tag = `<${close}${name}${selfClose}>`;
    counts.set(tag, (counts.get(tag) ?? 0) + 1);
  }
  return counts;
}

const readsTags = (message) => message.placeholders !== undefined && message.placeholders.some((p) => p.type === 'tag');

function check(context, report) {
  for (const { key, message, counterpart, empty } of context.pairs) {
    if (empty || (message.value.indexOf('<') < 0 && counterpart.value.indexOf('<') < 0)) continue;
    if (readsTags(message) || readsTags(counterpart)) continue;
    const theirs = tags(counterpart.value);
    const ours = tags(message.value);
    for (const [name, count] of theirs) {
      const own = ours.get(name) ?? 0;
      if (own < count) report(key, message.line, message.col, { name, detail: count === 1 ? 'of the base is missing' : `is missing: ${own} of the base's ${count}` }, valueSpan(message));
    }
    for (const [name, count] of ours) {
      const base = theirs.get(name) ?? 0;
      if (count > base) report(key, message.line, message.col, { name, detail: base === 0 ? 'is not in the base' : `is there ${count} times, ${base} in the base` }, valueSpan(message));
    }
  }
}

module.exports = { meta, check };
