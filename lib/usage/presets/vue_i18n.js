'use strict';
// vue-i18n: `$t`, `t` (from useI18n), `$tc`, `tc`, `$te`, `te`, on `this` too, and
// `i18n.global.t`; in a component's template (language vue) also `v-t="'key'"`,
// `<i18n-t keypath="key">` and the older `<i18n path="key">`.
module.exports = {
  calls: [
    ['t'], ['$t'], ['tc'], ['$tc'], ['te'], ['$te'], ['this.$t'], ['this.$tc'], ['this.$te'],
    ['i18n.global.t'], ['i18n.global.tc'], ['i18n.global.te'],
  ],
  attributes: [['i18n-t', 'keypath'], ['i18n', 'path']],
  directives: ['v-t'],
  usage: (found) => ({ key: found.key }),
};
