'use strict';
// vue-plural-forms: a vue-i18n message whose base is a pipe plural (`car | cars`) and that has a
// count of `|`-separated forms its locale cannot use, at the message. vue-i18n's default choice
// takes two forms (one | other) or three (zero | one | other) and never picks a fourth; a
// project's own pluralizationRules for the locale take one form per category that whole numbers
// select (Russian `one | few | many`), or one more for zero. A locale of one category
// (Japanese) may give a single form.

const { unselectedCategories, valueSpan } = require('./context');

const meta = {
  id: 'vue-plural-forms',
  severity: 'warning',
  message: 'plural forms: {forms} given, {locale} takes {detail}',
  description: "A vue-i18n pipe plural with a count of forms that the translation's locale cannot use.",
};

// The counts of forms a locale can use, ascending.
function usableCounts(locale, cardinal) {
  const categories = cardinal.size - unselectedCategories(locale, 'cardinal', cardinal).size;
  const counts = new Set([2, 3, categories, categories + 1]);
  return [...counts].sort((a, b) => a - b);
}

const inWords = (counts) => (counts.length === 1 ? String(counts[0]) : `${counts.slice(0, -1).join(', ')} or ${counts.at(-1)}`);

function check(context, report) {
  if (context.rules === undefined) return;
  let counts; // worked out at the first pipe plural: most catalogues have none
  for (const { key, message, counterpart, empty } of context.pairs) {
    if (empty || counterpart.forms === undefined) continue;
    counts ??= usableCounts(context.locale, context.rules.cardinal);
    const forms = message.forms ?? 1;
    if (!counts.includes(forms)) report(key, message.line, message.col, { forms, locale: context.locale, detail: inWords(counts) }, valueSpan(message));
  }
}

module.exports = { meta, check };
