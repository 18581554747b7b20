'use strict';
// vue-i18n in script code: `$t`, `t` (from useI18n), `$tc`, `tc`, `$te`, `te`, on `this` too, and
// `i18n.global.t`.
module.exports = {
  calls: [
    ['t'], ['$t'], ['tc'], ['$tc'], ['te'], ['$te'], ['this.$t'], ['this.$tc'], ['this.$te'],
    ['i18n.global.t'], ['i18n.global.tc'], ['i18n.global.te'],
  ],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
