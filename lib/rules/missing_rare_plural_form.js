'use strict';
// missing-rare-plural-form: a plural category of the translation's locale that no integer below
// a million selects (French, Spanish, Italian, Portuguese `many`; Czech `many`, for fractions
// only), lacking from a plural of the translation. Off by default: counts of a million and
// fractional counts are rare in a user interface, and most translations leave these out.

const { reportMissingForms } = require('./missing_plural_form');

const meta = {
  id: 'missing-rare-plural-form',
  severity: 'off',
  message: 'plural form "{form}" of {locale}, which no whole number below a million takes, is missing',
  description: "A plural form of the translation's locale that only numbers from a million up or fractions take, missing.",
};

function check(context, report) {
  reportMissingForms(context, report, (rare) => rare);
}

module.exports = { meta, check };
