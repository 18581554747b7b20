'use strict';
// The layouts and the placeholder syntaxes are each listed once (lib/layouts.js, lib/syntaxes.js):
// the declarations, the native scan's layout codes, scanCatalog's checks and the command line's
// options and help all name exactly those.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { scanCatalog } = require('../..');
const native = require('../../lib/native');
const { LAYOUT_NAMES, LAYOUTS } = require('../../lib/layouts');
const { SYNTAX_NAMES } = require('../../lib/syntaxes');
const { runCli } = require('../support/run-cli.js');

const root = path.resolve(__dirname, '..', '..');
const union = (type) => {
  const text = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  return [...text.match(new RegExp(`export type ${type} =([^;]*);`))[1].matchAll(/'([^']+)'/g)].map((m) => m[1]);
};
const msgscan = (...args) => runCli(args);

test('the declarations and the native scan name the registered layouts and syntaxes', () => {
  assert.deepEqual(['auto', ...union('CatalogLayout')], LAYOUT_NAMES);
  assert.deepEqual(union('PlaceholderSyntax'), SYNTAX_NAMES);
  // The scan takes a layout as its index in the registry ('auto' being 0) and names the one it
  // used from its own list of the others.
  assert.deepEqual(native.catalogLayouts, LAYOUT_NAMES.slice(1));
  for (const layout of LAYOUT_NAMES.slice(1)) assert.equal(scanCatalog('{}', { layout }).layout, layout);
  assert.throws(() => scanCatalog('{}', { layout: 'yaml' }), { code: 'ERR_INVALID_ARG_VALUE', message: new RegExp(LAYOUT_NAMES.map((n) => `'${n}'`).join(', ')) });
  for (const placeholders of SYNTAX_NAMES) scanCatalog('{"a":"b"}', { placeholders });
  assert.throws(() => scanCatalog('{}', { placeholders: 'none' }), { code: 'ERR_INVALID_ARG_VALUE', message: new RegExp(SYNTAX_NAMES.map((n) => `'${n}'`).join(', ')) });
});

test("the command line's options and help take their lists from the registries", () => {
  const help = msgscan('--help').stdout;
  for (const { name, description } of LAYOUTS.slice(1)) assert.match(help, new RegExp(`\\n  ${name} +${description.split(' ')[0].replace(/[{"]/g, '\\$&')}`), name);
  assert.match(help, new RegExp(`--layout LAYOUT +${LAYOUT_NAMES[0]} \\(the default\\), ${LAYOUT_NAMES.slice(1, -1).join(', ')} or ${LAYOUT_NAMES.at(-1)}\\n`));
  for (const name of [...SYNTAX_NAMES, 'none']) assert.match(help, new RegExp(`\\n {20}${name} `), name);
  assert.match(msgscan('--layout', 'yaml', 'x.json').stderr, new RegExp(`--layout must be one of ${LAYOUT_NAMES.join(', ')}, not 'yaml'`));
  assert.match(msgscan('--compare', 'a', '--placeholders', 'po', 'x.json').stderr, new RegExp(`--placeholders must be one of ${[...SYNTAX_NAMES, 'none'].join(', ')}, not 'po'`));
});
