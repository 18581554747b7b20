'use strict';
// missing-plural-form: a plural category that the translation's locale needs and an ICU plural
// (or selectordinal) or an i18next plural family of the translation lacks. A category that no
// integer below a million selects (French `many`) is missing-rare-plural-form's instead.

const { FORMS, valueSpan } = require('./context');

const meta = {
  id: 'missing-plural-form',
  severity: 'warning',
  message: 'plural form "{form}" that {locale} needs is missing',
  description: "A plural form that the translation's locale needs and the translation does not give.",
};

/**
 * The plural findings of one rule, shared with missing-rare-plural-form: each category of the
 * locale for which wanted(form, rare) holds and that a plural of the translation lacks.
 */
function reportMissingForms(context, report, wanted) {
  const { locale } = context;
  for (const { pair, placeholder: p, needed, rare, given } of context.icuPlurals()) {
    for (const form of FORMS) {
      if (needed.has(form) && wanted(rare.has(form)) && !given.has(form)) report(pair.key, p.line, p.col, { name: p.name, form, locale }, p);
    }
  }
  for (const { stem, legacy, kind, forms, needed, rare } of context.pluralFamilies()) {
    if (legacy && kind === 'cardinal') continue; // key and key_plural can hold two forms only
    const first = [...forms.values()].reduce((a, b) => (b.line < a.line || (b.line === a.line && b.col < a.col) ? b : a));
    for (const form of FORMS) {
      if (needed.has(form) && wanted(rare.has(form)) && !forms.has(form)) report(first.key, first.line, first.col, { form, locale, family: stem }, valueSpan(first));
    }
  }
}

function check(context, report) {
  reportMissingForms(context, report, (rare) => !rare);
}

module.exports = { meta, check, reportMissingForms };
