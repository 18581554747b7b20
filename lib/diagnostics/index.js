'use strict';
// Diagnostics: what the library says of each problem it reports, in the one shape every problem
// and finding has ({ reason, severity, message, line, col, key?, … }).

module.exports = { ...require('./problems.js'), ...require('./escape.js') };
