'use strict';
// Loaded into every node process of the sanitizer run (NODE_OPTIONS=--require, which workers
// inherit): makes the module's two libraries load from the sanitizer build, whichever way they
// are opened (require, import or process.dlopen), so the tests run unchanged against it.
// MSGSCAN_SANITIZED_BUILD names that build directory.
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const build = process.env.MSGSCAN_SANITIZED_BUILD;
const redirects = new Map([
  [path.join(root, 'build', 'Release', 'msgscan.node'), path.join(build, 'Release', 'msgscan.node')],
  [path.join(root, 'build', 'test-addon', 'msgscan_test.node'), path.join(build, 'msgscan_test.node')],
]);

const dlopen = process.dlopen;
process.dlopen = function dlopenSanitized(module, filename, ...rest) {
  return dlopen.call(this, module, redirects.get(path.resolve(filename)) ?? filename, ...rest);
};
