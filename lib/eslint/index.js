'use strict';
// msgscan/eslint: msgscan's checks as an ESLint plugin (flat config, ESLint 9.15 and later).
//
//   // eslint.config.js
//   const msgscan = require('msgscan/eslint');
//   module.exports = [msgscan.configs.recommended];
//
// The plugin brings its own language, `msgscan/catalog`, which reads a catalogue with msgscan's
// scan, and a rule for every check: each scan problem's reason, each cross-locale check (against
// the base that a rule's `base` option, `settings.msgscan.base` or the msgscan configuration
// names) and sort-keys. ESLint is not loaded here: the plugin only receives ESLint's objects.

const { catalog } = require('./language');
const { rules, defaultLevels } = require('./rules');
const { version } = require('../../package.json');

const plugin = {
  meta: { name: 'msgscan/eslint', version },
  languages: { catalog },
  rules,
  configs: {},
};

// The catalogue layouts' usual places: i18next's and vue-i18n's locales folders, Flutter's ARB
// files and browser extensions' _locales.
const FILES = ['**/locales/**/*.json', '**/*.arb', '**/_locales/*/messages.json'];

plugin.configs.recommended = {
  name: 'msgscan/recommended',
  files: FILES,
  plugins: { msgscan: plugin },
  language: 'msgscan/catalog',
  rules: Object.fromEntries(
    Object.entries(defaultLevels)
      .filter(([, level]) => level !== 'off')
      .map(([id, level]) => [`msgscan/${id}`, level]),
  ),
};

module.exports = plugin;
