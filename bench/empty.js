'use strict';
// A Node.js process that does nothing: the least any command of bench/cli.js can take.
