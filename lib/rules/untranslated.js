'use strict';
// untranslated: with the `untranslated` option, a non-empty message equal to its base message.

const meta = {
  id: 'untranslated',
  severity: 'warning',
  message: 'message "{key}" is the same as the base\'s',
  description: 'A message equal to the base message (reported only with the untranslated option).',
};

function check(context, report) {
  if (context.options.untranslated !== true) return;
  for (const { key, message, counterpart } of context.pairs) {
    if (message.value === counterpart.value && message.value !== '') report(key, message.line, message.col);
  }
}

module.exports = { meta, check };
