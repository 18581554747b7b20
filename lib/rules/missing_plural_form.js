'use strict';
// missing-plural-form: a plural category that the translation's locale needs and an ICU plural
// (or selectordinal) or an i18next plural family of the translation lacks.

const { FORMS } = require('./context');

const meta = {
  id: 'missing-plural-form',
  severity: 'warning',
  message: 'plural form "{form}" that {locale} needs is missing',
  description: "A plural form that the translation's locale needs and the translation does not give.",
};

function check(context, report) {
  const { locale } = context;
  for (const { pair, placeholder: p, needed, given } of context.icuPlurals()) {
    for (const form of FORMS) {
      if (needed.has(form) && !given.has(form)) report(pair.key, p.line, p.col, { name: p.name, form, locale });
    }
  }
  for (const { stem, legacy, kind, forms, needed } of context.pluralFamilies()) {
    if (legacy && kind === 'cardinal') continue; // key and key_plural can hold two forms only
    const first = [...forms.values()].reduce((a, b) => (b.line < a.line || (b.line === a.line && b.col < a.col) ? b : a));
    for (const form of FORMS) {
      if (needed.has(form) && !forms.has(form)) report(first.key, first.line, first.col, { form, locale, family: stem });
    }
  }
}

module.exports = { meta, check };
