'use strict';
// i18next and react-i18next: `t('key')`, `i18n.t`, `i18next.t`, `<Trans i18nKey="key">`; a key
// `ns:key` names its namespace (i18next's default separator) when it reads as one: no white space
// before the colon, none right after it (`Error: try again` is a natural-language key).
// `useTranslation(ns, { keyPrefix })` scopes the file's `t`: its keys are looked for under the
// prefix too. A key stands for its plural forms (`key_one`, `key_ordinal_few`, `key_plural`) and,
// where its call passes a `context`, its context forms (`key_male`, `key_male_one`).
module.exports = {
  calls: [['t'], ['i18n.t'], ['i18next.t'], ['props.t'], ['this.props.t'], ['useTranslation', 'keyPrefix']],
  scopes: [5],
  families: true,
  contexts: true,
  attributes: [['Trans', 'i18nKey']],
  usage(found) {
    const colon = found.key.indexOf(':');
    if (colon > 0 && !/\s/.test(found.key.slice(0, colon)) && !/^\s/.test(found.key.slice(colon + 1))) {
      return { key: found.key.slice(colon + 1), namespace: found.key.slice(0, colon) };
    }
    return { key: found.key };
  },
};
