'use strict';
// Browser extensions: `chrome.i18n.getMessage('name')`, `browser.i18n.getMessage('name')` in
// code, and `__MSG_name__` in manifest.json, CSS and HTML (languages json, css, html).
// Message names are matched without regard to case, as browsers match them; the predefined
// messages (`@@ui_locale`, `@@bidi_dir`, `@@extension_id`, every `@@` name) are never missing.
module.exports = {
  messageNames: true,
  caseInsensitive: true,
  predefined: (key) => key.startsWith('@@'),
  calls: [['chrome.i18n.getMessage'], ['browser.i18n.getMessage']],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
