'use strict';
// next-intl: `t('key')` from useTranslations or getTranslations, and its `t.rich`, `t.markup`,
// `t.raw` and `t.has`.
module.exports = {
  calls: [['t'], ['t.rich'], ['t.markup'], ['t.raw'], ['t.has']],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
