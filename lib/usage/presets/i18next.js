'use strict';
// i18next and react-i18next: `t('key')`, `i18n.t`, `i18next.t`, `<Trans i18nKey="key">`; a key
// `ns:key` names its namespace (i18next's default separator) when it reads as one: no white space
// before the colon, none right after it (`Error: try again` is a natural-language key).
module.exports = {
  calls: [['t'], ['i18n.t'], ['i18next.t'], ['props.t'], ['this.props.t']],
  attributes: [['Trans', 'i18nKey']],
  usage(found) {
    const colon = found.key.indexOf(':');
    if (colon > 0 && !/\s/.test(found.key.slice(0, colon)) && !/^\s/.test(found.key.slice(colon + 1))) {
      return { key: found.key.slice(colon + 1), namespace: found.key.slice(0, colon) };
    }
    return { key: found.key };
  },
};
