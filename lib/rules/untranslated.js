'use strict';
// untranslated: a non-empty message equal to its base message. Off unless turned on, by
// options.rules or the older `untranslated: true`: a partly translated catalogue is full of them.

const { valueSpan } = require('./context');

const meta = {
  id: 'untranslated',
  severity: 'off',
  message: 'message "{key}" is the same as the base\'s',
  description: 'A message equal to the base message (off unless turned on).',
};

function check(context, report) {
  for (const { key, message, counterpart } of context.pairs) {
    if (message.value === counterpart.value && message.value !== '') report(key, message.line, message.col, undefined, valueSpan(message));
  }
}

module.exports = { meta, check };
