'use strict';
// no-locale: plural forms were not checked, for want of a locale Intl knows; one finding for the
// translation, only where it or its base has plurals at all (vue's pipe plurals too).

const meta = {
  id: 'no-locale',
  severity: 'warning',
  message: 'the locale of the translation is not known: plural forms were not checked',
  description: 'The translation has plurals but no locale that Intl has plural rules for.',
};

const hasPlural = (message) =>
  message.forms !== undefined || (message.placeholders !== undefined && message.placeholders.some((p) => p.type === 'plural' || p.type === 'selectordinal'));

function check(context, report) {
  if (context.rules !== undefined) return;
  if (context.baseFamilies.size > 0 || context.ownFamilies.size > 0 || context.translation.some(hasPlural)) report(undefined, 1, 1);
}

module.exports = { meta, check };
