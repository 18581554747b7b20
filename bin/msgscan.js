#!/usr/bin/env node
'use strict';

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
