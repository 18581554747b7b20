'use strict';
// Browser extensions: `chrome.i18n.getMessage('name')`, `browser.i18n.getMessage('name')`.
module.exports = {
  calls: [['chrome.i18n.getMessage'], ['browser.i18n.getMessage']],
  attributes: [],
  usage: (found) => ({ key: found.key }),
};
