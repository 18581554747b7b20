'use strict';
// The placeholder syntaxes that scanCatalog's `placeholders` option reads: the one list that the
// option, the command line's --placeholders and its help take their names from.

const SYNTAXES = [
  { name: 'auto', description: "icu for ARB, messages for browser extensions, i18next where a file holds {{, vue where it holds {'…'}, @:key or plural pipes (and no ICU argument), else icu" },
  { name: 'icu', description: 'ICU MessageFormat: {name}, {n, plural, ...}, <b>tags</b>' },
  { name: 'i18next', description: 'i18next: {{name}}, $t(key) nesting' },
  { name: 'vue', description: "vue-i18n: {name}, {0}, {'literal'}, @:linked, form | forms" },
  { name: 'messages', description: 'browser extensions: $NAME$, $1' },
];

const SYNTAX_NAMES = SYNTAXES.map((syntax) => syntax.name);

module.exports = { SYNTAXES, SYNTAX_NAMES };
