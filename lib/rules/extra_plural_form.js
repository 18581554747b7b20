'use strict';
// extra-plural-form: a plural category that the translation's locale does not have, in an ICU
// plural (explicit `=N` selectors are always fine) or as an i18next plural key (`_zero` is
// i18next's form for a count of 0 in every language).

const { valueSpan } = require('./context');

const meta = {
  id: 'extra-plural-form',
  severity: 'warning',
  message: "plural form \"{form}\" is not one of {locale}'s",
  description: "A plural form that the translation's locale does not have.",
};

function check(context, report) {
  const { locale } = context;
  for (const { pair, placeholder: p, needed } of context.icuPlurals()) {
    for (const form of p.options) {
      if (!form.startsWith('=') && !needed.has(form)) report(pair.key, p.line, p.col, { name: p.name, form, locale }, p);
    }
  }
  for (const { stem, forms, needed } of context.pluralFamilies()) {
    for (const [form, message] of forms) {
      if (form !== 'zero' && !needed.has(form)) report(message.key, message.line, message.col, { form, locale, family: stem }, valueSpan(message));
    }
  }
}

module.exports = { meta, check };
