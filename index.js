'use strict';
// The native module, built at install time by scripts/build.js.
module.exports = require('./build/Release/msgscan.node');
