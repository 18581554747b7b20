'use strict';
// svelte-i18n: its stores called through Svelte's `$`: `$_('key')`, `$t('key')`,
// `$format('key')`; in a component (language svelte) in its script and its template's `{ }`.
module.exports = {
  calls: [['$_'], ['$t'], ['$format']],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
