'use strict';
// next-intl: `t('key')` from useTranslations or getTranslations, and its `t.rich`, `t.markup`,
// `t.raw` and `t.has`. The namespaces that `useTranslations('ns')` and `getTranslations('ns')`
// name in a file scope its `t`: a key is looked for under each of them too.
module.exports = {
  calls: [['t'], ['t.rich'], ['t.markup'], ['t.raw'], ['t.has'], ['useTranslations'], ['getTranslations']],
  scopes: [5, 6],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
