'use strict';
// extra-key: a translation key that the base has neither itself nor as a plural family.

const { valueSpan } = require('./context');

const meta = {
  id: 'extra-key',
  severity: 'error',
  message: 'key "{key}" is not in the base',
  description: 'A key of the translation that the base does not have.',
};

function check(context, report) {
  for (const message of context.extra) report(message.key, message.line, message.col, undefined, valueSpan(message));
}

module.exports = { meta, check };
