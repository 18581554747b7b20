#!/usr/bin/env node
'use strict';

// Node.js 22.1 and later keep the compiled code of the modules in a cache of their own (under the
// system's temporary directory, per user), which saves most of their compilation at each start;
// earlier versions have no such call.
require('node:module').enableCompileCache?.();

const { main } = require('../lib/cli/main.js');
const { warn } = require('../lib/cli/output.js');

main(process.argv.slice(2)).then(
  (status) => {
    process.exitCode = status;
  },
  (err) => {
    warn(`msgscan: ${err?.stack ?? err}\n`);
    process.exitCode = 2;
  },
);
