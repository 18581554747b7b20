'use strict';
// whitespace: a translation message that starts or ends with other whitespace than its base
// message (a space lost before a value joined on, a line break added at the end), one finding
// for each end, at the message. An empty translation is empty-translation's.

const { valueSpan } = require('./context');

const meta = {
  id: 'whitespace',
  severity: 'warning',
  message: '{detail} whitespace differs from the base\'s',
  description: 'Leading or trailing whitespace of a translation that differs from its base message.',
};

const leading = (text) => text.slice(0, text.length - text.trimStart().length);
const trailing = (text) => text.slice(text.trimEnd().length);
const SPACE = /\s/;
// Whether the character at i is whitespace; a printable ASCII one (most ends of most values) is
// told without the regular expression.
const spaceAt = (text, i) => {
  const code = text.charCodeAt(i);
  return code > 0x20 && code < 0x7f ? false : SPACE.test(text[i]);
};
// Whether a value starts or ends with whitespace: most do neither, and are not trimmed at all.
const spaced = (text) => text !== '' && (spaceAt(text, 0) || spaceAt(text, text.length - 1));

function check(context, report) {
  for (const { key, message, counterpart, empty } of context.pairs) {
    if (empty || message.value === '') continue;
    const ours = message.value;
    const theirs = counterpart.value;
    if (!spaced(ours) && !spaced(theirs)) continue;
    if (leading(ours) !== leading(theirs)) report(key, message.line, message.col, { detail: 'leading' }, valueSpan(message));
    // A value of whitespace alone is all leading: it is not counted again as trailing.
    if (ours.trim() !== '' && trailing(ours) !== trailing(theirs)) report(key, message.line, message.col, { detail: 'trailing' }, valueSpan(message));
  }
}

module.exports = { meta, check };
