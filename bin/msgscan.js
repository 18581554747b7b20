#!/usr/bin/env node
'use strict';

// Node.js 22.8 and later keep the compiled code of the modules in a cache of their own (where
// NODE_COMPILE_CACHE says, else under the system's temporary directory; NODE_DISABLE_COMPILE_CACHE
// turns it off), which saves most of their compilation at each start; earlier versions have no
// such call. It never throws: a cache that cannot be used is no cache.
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
