'use strict';
// Browser extensions: `chrome.i18n.getMessage('name')`, `browser.i18n.getMessage('name')` in
// code, and `__MSG_name__` in manifest.json, CSS and HTML (languages json, css, html).
module.exports = {
  messageNames: true,
  calls: [['chrome.i18n.getMessage'], ['browser.i18n.getMessage']],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
