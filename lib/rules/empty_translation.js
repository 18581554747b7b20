'use strict';
// empty-translation: a translation message left empty where the base message has text, at the
// message. It is what such a message is wrong in: the placeholder rules pass it over.

const { valueSpan } = require('./context');

const meta = {
  id: 'empty-translation',
  severity: 'warning',
  message: 'message "{key}" is empty but the base\'s is not',
  description: 'A translation message that is empty where the base message is not.',
};

function check(context, report) {
  for (const { key, message, empty } of context.pairs) if (empty) report(key, message.line, message.col, undefined, valueSpan(message));
}

module.exports = { meta, check };
