#!/usr/bin/env node
'use strict';

require('../lib/cli/main.js')
  .main(process.argv.slice(2))
  .then(
    (status) => {
      process.exitCode = status;
    },
    (err) => {
      process.stderr.write(`msgscan: ${err?.stack ?? err}\n`);
      process.exitCode = 2;
    },
  );
