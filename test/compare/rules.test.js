'use strict';
// The rules behind compareCatalogs: each one's meta is complete and agrees with the declarations
// and with the findings it makes, and the core they live in loads no node:* module.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { scanCatalog, compareCatalogs } = require('../..');
const { RULES, ruleOf } = require('../../lib/rules');

const root = path.resolve(__dirname, '..', '..');
const declared = (type) => {
  const text = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const union = text.match(new RegExp(`export type ${type} =([^;]*);`))[1];
  return [...union.matchAll(/'([^']+)'/g)].map((m) => m[1]);
};

test("each rule's meta is complete, its id one of the declared reasons and its module's name", () => {
  const ids = RULES.map((rule) => rule.meta.id);
  assert.deepEqual([...ids].sort(), [...declared('FindingReason')].sort());
  const files = fs.readdirSync(path.join(root, 'lib', 'rules')).filter((name) => !['index.js', 'context.js'].includes(name));
  assert.deepEqual(files.map((name) => name.replace(/\.js$/, '').replace(/_/g, '-')).sort(), [...ids].sort());
  for (const { meta, check } of RULES) {
    assert.deepEqual(Object.keys(meta).sort(), ['description', 'id', 'message', 'severity'], meta.id);
    assert.ok(['error', 'warning', 'off'].includes(meta.severity), meta.id);
    for (const field of ['message', 'description']) assert.ok(typeof meta[field] === 'string' && meta[field].length > 10, `${meta.id} ${field}`);
    assert.equal(typeof check, 'function', meta.id);
    assert.equal(ruleOf(meta.id).meta, meta);
  }
});

// One comparison that makes a finding of every rule: each carries its rule's severity (a warning
// for a rule off by default and turned on) and its template filled from its own fields.
test('every finding carries its rule severity and its template filled', () => {
  const base = scanCatalog(
    JSON.stringify({ gone: 'x', a: 'Hi {name} {n, plural, one {#} other {#}}', b: '{x}', same: 'OK', blank: 'text', item_one: 'one', item_other: 'many' }),
    { placeholders: 'icu' },
  );
  const translation = scanCatalog(
    JSON.stringify({ a: 'Hallo {n, plural, one {#} two {#} other {#}} {nom}', b: '{x, number}', same: 'OK', blank: '', bad: '{x', item_other: 'viele', extra: 'e' }),
    { placeholders: 'icu' },
  );
  const extension = (message) => scanCatalog(JSON.stringify({ extName: { message } }), { placeholders: 'auto' });
  const vue = (value) => scanCatalog(JSON.stringify({ car: value }), { placeholders: 'vue' });
  const found = [
    ...compareCatalogs(base, translation, { locale: 'cs', untranslated: true, rules: { 'missing-rare-plural-form': 'warn' } }),
    ...compareCatalogs(base, translation),
    ...compareCatalogs(vue('car | cars'), vue('Auto'), { locale: 'de' }),
    ...compareCatalogs(vue('Go <b>now</b> '), vue('Los <i>jetzt</i>'), { locale: 'de' }),
    ...compareCatalogs(extension('Name'), extension('N'.repeat(76)), { locale: 'de' }),
    // A missing catalogue: found by the pairing of directories, never by a comparison of two.
    ruleOf('missing-file').findingOf('locales/de'),
  ];
  assert.deepEqual(new Set(found.map((f) => f.reason)), new Set(RULES.map((rule) => rule.meta.id)));
  for (const f of found) {
    const { meta } = ruleOf(f.reason);
    assert.equal(f.severity, meta.severity === 'off' ? 'warning' : meta.severity, f.reason);
    const pattern = meta.message.replace(/[.*+?^$()[\]\\|]/g, '\\$&').replace(/\\?\{(\w+)\\?\}/g, (_, field) => {
      assert.notEqual(f[field], undefined, `${f.reason}: ${field}`);
      return String(f[field]).replace(/[.*+?^${}()[\]\\|]/g, '\\$&');
    });
    assert.match(f.message, new RegExp(`^${pattern}$`), f.reason);
  }
});

// The checks and the words run wherever the scan does (a browser, a worker): they read no file
// and take nothing from node:*.
test('the rules, their runner, the diagnostics and the registries load no node:* module', () => {
  const below = (dir) => fs.readdirSync(path.join(root, dir)).map((name) => `${dir}/${name}`);
  const core = ['lib/compare.js', 'lib/locale.js', 'lib/layouts.js', 'lib/syntaxes.js', ...below('lib/rules'), ...below('lib/diagnostics')];
  for (const file of core) {
    const text = fs.readFileSync(path.join(root, file), 'utf8');
    assert.doesNotMatch(text, /require\(\s*['"]node:|from\s+['"]node:|require\(\s*['"](fs|path|util|buffer|os)['"]/, file);
  }
});
