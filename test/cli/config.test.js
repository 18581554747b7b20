'use strict';
// msgscan check and its configuration: where the configuration is found, what a bad one says,
// the schema agreeing with the check in code, the key and file patterns, and the rule, ignore
// and --max-warnings options on --compare and check alike.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const Ajv = require('ajv');
const { project, write, msgscan, findings } = require('./support/project.js');
const { compileGlob } = require('../../lib/config/glob.js');
const { validateConfig } = require('../../lib/config/validate.js');
const { RULES } = require('../../lib/rules');
const schema = require('../../schema/msgscan.config.schema.json');

const EN = { greeting: 'Hello {name}', menu: { open: 'Open', close: 'Close' }, debug: { trace: 'Trace' } };
const DE = { greeting: 'Hallo', menu: { open: 'Öffnen' }, extra: 'Mehr' };
const catalogues = { 'locales/en.json': EN, 'locales/de.json': DE, 'locales/fr.json': EN };

test('the configuration is found from the working directory up; its paths are its own', () => {
  const config = { base: 'locales/en.json', translations: ['locales/*.json'] };
  const expected = ['../locales/de.json extra error extra-key', '../locales/de.json menu.close error missing-key', '../locales/de.json debug.trace error missing-key', '../locales/de.json greeting warning missing-placeholder'];
  const cases = [
    ['msgscan.config.json', { 'msgscan.config.json': config }],
    ['a "msgscan" property of package.json', { 'package.json': { name: 'app', msgscan: config } }],
    ['msgscan.config.json before package.json', { 'msgscan.config.json': config, 'package.json': { msgscan: { base: 'nowhere.json', translations: ['x'] } } }],
    ['the nearest one', { 'msgscan.config.json': config, 'src/package.json': { name: 'no config here' }, '../msgscan.config.json': 'not read' }],
  ];
  for (const [name, files] of cases) {
    const dir = path.join(project({}), 'project');
    write(dir, { ...catalogues, ...files, 'src/app.js': '' });
    const r = msgscan(path.join(dir, 'src'), ['check']);
    assert.equal(r.status, 1, name);
    assert.deepEqual(findings(r.stdout).sort(), [...expected].sort(), name);
  }
});

test('translations: a pattern that matches nothing is said; directories and files mix', () => {
  const dir = project({ ...catalogues, 'more/it.json': EN, 'msgscan.config.json': { base: 'locales/en.json', translations: ['./locales/d*.json', 'nowhere/**/*.json', 'more'] } });
  // untranslated on, so that more/it.json (a copy of the base) has findings to show it was checked.
  const r = msgscan(dir, ['check', '--rule', 'untranslated=warn']);
  assert.equal(r.status, 1);
  assert.match(r.stderr, /^msgscan: msgscan\.config\.json: "translations" pattern "nowhere\/\*\*\/\*\.json" matches no file\n/);
  assert.deepEqual([...new Set(findings(r.stdout).map((line) => line.split(' ')[0]))], ['locales/de.json', 'more/it.json']);
});

test('--config names the file; check BASE FILE... takes the files from the command line', () => {
  const dir = project({ ...catalogues, 'ci/strict.json': { rules: { 'missing-placeholder': 'error', 'extra-key': 'off' }, ignoreKeys: ['debug.**'] } });
  const named = msgscan(dir, ['check', '--config', 'ci/strict.json', 'locales/en.json', 'locales/de.json']);
  assert.equal(named.status, 1);
  assert.deepEqual(findings(named.stdout), ['locales/de.json greeting error missing-placeholder', 'locales/de.json menu.close error missing-key']);
  // The summary follows on standard error, a row a locale.
  assert.match(named.stderr, /^msgscan: 2 errors, 0 warnings\nlocale +missing-key +missing-placeholder +total\nde +1 +1 +2\ntotal +1 +1 +2\n$/);
});

test('a bad configuration is one error naming the file, the property and what was expected; exit 2', () => {
  const cases = [
    [{ 'msgscan.config.json': '{"base": ' }, /^msgscan: msgscan\.config\.json: not JSON: /],
    [{ 'msgscan.config.json': { base: 'en.json', translation: ['de.json'] } }, /^msgscan: msgscan\.config\.json: "translation" must be one of the properties "base", .*, not an unknown property$/],
    [{ 'msgscan.config.json': { rules: { 'missing-key': 'warning' } } }, /^msgscan: msgscan\.config\.json: "rules\.missing-key" must be "off", "warn" or "error", not "warning"$/],
    [{ 'msgscan.config.json': { rules: { 'no-such-rule': 'off' } } }, /^msgscan: msgscan\.config\.json: "rules\.no-such-rule" must be a rule id .*, not an unknown rule$/],
    [{ 'msgscan.config.json': { translations: 'locales/*.json' } }, /^msgscan: msgscan\.config\.json: "translations" must be an array of non-empty strings, not "locales\/\*\.json"$/],
    [{ 'msgscan.config.json': { ignoreKeys: ['a', 3] } }, /^msgscan: msgscan\.config\.json: "ignoreKeys\[1\]" must be a non-empty string, not number 3$/],
    [{ 'msgscan.config.json': [] }, /^msgscan: msgscan\.config\.json: the configuration must be an object, not an array$/],
    [{ 'package.json': { msgscan: { layout: 'yaml' } } }, /^msgscan: package\.json: "msgscan\.layout" must be "auto", "flat", "nested", "messages" or "arb", not "yaml"$/],
    [{ 'msgscan.config.json': { base: 'locales/en.json' } }, /^msgscan: msgscan\.config\.json: "translations" is needed to check without BASE FILE\.\.\.$/],
    [{ 'msgscan.config.json': { base: 'locales/en.json', translations: ['locales/en.json'] } }, /^msgscan: msgscan\.config\.json: "translations" names no file but the base$/],
  ];
  for (const [files, expected] of cases) {
    const r = msgscan(project({ ...catalogues, ...files }), ['check']);
    assert.equal(r.status, 2, String(expected));
    assert.equal(r.stdout, '');
    assert.match(r.stderr.trimEnd(), expected);
    assert.equal(r.stderr.trimEnd().split('\n').length, 1, String(expected));
  }
  // None named that exists, and none found up to the file system's root.
  const named = msgscan(project(catalogues), ['check', '--config', 'missing.json']);
  assert.deepEqual([named.status, named.stderr], [2, 'msgscan: missing.json: no such file\n']);
  const none = msgscan(project(catalogues), ['check']);
  assert.deepEqual([none.status, none.stderr], [2, 'msgscan: no msgscan.config.json (nor a "msgscan" property in package.json) here or in a directory above, and no BASE FILE... given\n']);
});

test('the schema and the check in code agree on a table of configurations', () => {
  const validate = new Ajv({ strict: true, allErrors: true }).compile(schema);
  const configs = [
    {},
    { $schema: './node_modules/msgscan/schema/msgscan.config.schema.json', base: 'en.json', translations: ['*.json', 'de/'], layout: 'arb', placeholders: 'none' },
    { rules: { 'missing-key': 'warn', untranslated: 'error', 'extra-key': 'off' }, ignoreKeys: ['debug.**'], ignoreFiles: ['legacy/**'] },
    { base: '' },
    { base: 3 },
    { translations: [] },
    { translations: [''] },
    { translations: 'x.json' },
    { layout: 'xml' },
    { placeholders: 'mustache' },
    { rules: { 'missing-key': 'warning' } },
    { rules: { 'missing-key': 1 } },
    { rules: { 'not-a-rule': 'off' } },
    { rules: [] },
    { ignoreKeys: [null] },
    { ignoreFiles: 'x' },
    { src: ['src/**'], preset: 'vue-i18n', usedKeys: ['legacy.**'], rules: { 'unused-key': 'error', 'dynamic-key': 'off' } },
    { preset: 'angular' },
    { src: 'src' },
    { usedKeys: [''] },
    { other: true },
    [],
    null,
  ];
  for (const config of configs) {
    assert.equal(validateConfig(config) === null, validate(config), JSON.stringify(config));
  }
  // The schema names every rule, the usage rules too, and no other; and every usage preset.
  const ids = [...RULES, ...require('../../lib/usage/rules').RULES].map(({ meta }) => meta.id);
  assert.deepEqual([...schema.properties.rules.propertyNames.enum].sort(), ids.sort());
  assert.deepEqual([...schema.properties.preset.enum].sort(), [...require('../../lib/usage').presets].sort());
});

test('key and file patterns: * within a segment, ** across, ? one character, \\ escapes', () => {
  const cases = [
    // pattern, separator, name, matches
    ['debug.*', '.', 'debug.trace', true],
    ['debug.*', '.', 'debug.trace.deep', false],
    ['debug.*', '.', 'debug', false],
    ['debug.**', '.', 'debug', true],
    ['debug.**', '.', 'debug.trace.deep', true],
    ['debug.**', '.', 'debugger', false],
    ['**.label', '.', 'label', true],
    ['**.label', '.', 'a.b.label', true],
    ['**.label', '.', 'a.blabel', false],
    ['a.**.z', '.', 'a.z', true],
    ['a.**.z', '.', 'a.b.c.z', true],
    ['a.**.z', '.', 'az', false],
    // Groups of whole segments before a last ** add nothing: a.**.** is a.**.
    ['a.**.**', '.', 'a', true],
    ['a.**.**', '.', 'a.b.c', true],
    ['a.**.**', '.', 'ab', false],
    ['**.**', '.', 'x.y', true],
    ['*_other', '.', 'by_author_and_other', true],
    ['*_other', '.', 'x.by_other', false],
    ['item?', '.', 'item1', true],
    ['item?', '.', 'item.', false],
    ['a\\.b', '.', 'a.b', true],
    ['a\\*', '.', 'a*', true],
    ['a\\*', '.', 'ab', false],
    ['**', '.', '', true],
    ['legacy/**', '/', 'legacy/de/app.json', true],
    ['legacy/**', '/', 'legacy-de.json', false],
    ['locales/*.json', '/', 'locales/de.json', true],
    ['locales/*.json', '/', 'locales/de/app.json', false],
    ['**/*.arb', '/', 'lib/l10n/app_de.arb', true],
    ['**/*.arb', '/', 'app_de.arb', true],
    // A dot is an ordinary character in a path pattern.
    ['*.json', '/', 'de.json', true],
  ];
  for (const [pattern, sep, name, matches] of cases) {
    assert.equal(compileGlob(pattern, sep).test(name), matches, `${pattern} ${name}`);
  }
});

// The pattern language as a regular expression, written from its description: the reference
// the automaton (and the literal prefix and suffix it checks first) is held to.
function referenceRegExp(pattern, sep) {
  const s = sep === '.' ? '\\.' : '/';
  const literal = (i) => (pattern[i] === sep ? s : `\\u{${pattern.codePointAt(i).toString(16)}}`);
  let re = '';
  for (let i = 0; i < pattern.length; ) {
    const atStart = i === 0 || pattern[i - 1] === sep;
    if (pattern[i] === '\\' && i + 1 < pattern.length) (re += literal(i + 1)), (i += 2);
    else if (pattern.startsWith('**', i) && atStart && i > 0 && i + 2 === pattern.length) (re = `${re.slice(0, -s.length)}(?:${s}.*)?`), (i += 2);
    else if (pattern.startsWith('**', i) && atStart && pattern[i + 2] === sep) (re += `(?:.*${s})?`), (i += 3);
    else if (pattern.startsWith('**', i)) (re += '.*'), (i += 2);
    else if (pattern[i] === '*') (re += `[^${s}]*`), (i += 1);
    else if (pattern[i] === '?') (re += `[^${s}]`), (i += 1);
    else (re += literal(i)), (i += 1);
  }
  return new RegExp(`^(?:${re})$`, 'su');
}

test('patterns match as their regular expressions do, on random patterns and names', () => {
  // A small alphabet, so that prefixes, suffixes, stars and separators meet often.
  let seed = 7;
  const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
  const pick = (parts, max) => Array.from({ length: random(max + 1) }, () => parts[random(parts.length)]).join('');
  for (const sep of ['.', '/']) {
    const patternParts = ['a', 'b', sep, '*', '**', '?', `**${sep}`, `${sep}**`, `\\*`, 'ab'];
    const nameParts = ['a', 'b', sep, '*', 'ab', 'é'];
    for (let round = 0; round < 3000; round++) {
      const pattern = pick(patternParts, 5);
      // a ** right after a **. group is not a case the description settles
      if (pattern.includes(`**${sep}**`)) continue;
      const glob = compileGlob(pattern, sep);
      const reference = referenceRegExp(pattern, sep);
      for (let k = 0; k < 8; k++) {
        const name = pick(nameParts, 7);
        assert.equal(glob.test(name), reference.test(name), `${JSON.stringify(pattern)} on ${JSON.stringify(name)}`);
      }
    }
  }
});

test('a pattern of many stars takes linear time on a long key', () => {
  // A backtracking matcher takes exponential time here; the automaton some milliseconds.
  const script = `const { compileGlob } = require(${JSON.stringify(require.resolve('../../lib/config/glob.js'))});
    process.stdout.write(String(compileGlob('*a*a*a*a*a*a*a*a*a*a*b', '.').test('a'.repeat(200000))));`;
  const r = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.deepEqual([r.status, r.stdout], [0, 'false']);
});

test('rules and ignores from the configuration and the command line', () => {
  const config = { base: 'locales/en.json', translations: ['locales'] };
  const dir = project({ ...catalogues, 'locales/legacy/old.json': { x: 'y' }, 'msgscan.config.json': config });
  const cases = [
    // args, the configuration's choices, status, findings
    [[], {}, 1, ['locales/de.json extra error extra-key', 'locales/de.json menu.close error missing-key', 'locales/de.json debug.trace error missing-key', 'locales/de.json greeting warning missing-placeholder', 'locales/legacy/old.json x error extra-key', 'locales/legacy/old.json greeting error missing-key', 'locales/legacy/old.json menu.open error missing-key', 'locales/legacy/old.json menu.close error missing-key', 'locales/legacy/old.json debug.trace error missing-key']],
    [[], { ignoreFiles: ['locales/legacy/**'], ignoreKeys: ['debug.**', 'extra'], rules: { 'missing-key': 'warn' } }, 0, ['locales/de.json menu.close warning missing-key', 'locales/de.json greeting warning missing-placeholder']],
    [['--rule', 'missing-key=off', '--rule', 'missing-placeholder=error', '--ignore-key', 'extra'], { ignoreFiles: ['locales/legacy/*'] }, 1, ['locales/de.json greeting error missing-placeholder']],
    // An option wins over the configuration.
    [['--rule', 'missing-key=error'], { ignoreFiles: ['**/old.json'], rules: { 'missing-key': 'off', 'extra-key': 'warn' } }, 1, ['locales/de.json extra warning extra-key', 'locales/de.json menu.close error missing-key', 'locales/de.json debug.trace error missing-key', 'locales/de.json greeting warning missing-placeholder']],
    // --max-warnings: exit 1 above it, not at it.
    [['--max-warnings', '2'], { ignoreFiles: ['locales/legacy/**'], rules: { 'missing-key': 'warn', 'extra-key': 'off' } }, 1, ['locales/de.json menu.close warning missing-key', 'locales/de.json debug.trace warning missing-key', 'locales/de.json greeting warning missing-placeholder']],
    [['--max-warnings', '3'], { ignoreFiles: ['locales/legacy/**'], rules: { 'missing-key': 'warn', 'extra-key': 'off' } }, 0, ['locales/de.json menu.close warning missing-key', 'locales/de.json debug.trace warning missing-key', 'locales/de.json greeting warning missing-placeholder']],
    // untranslated turned on by its rule.
    [[], { ignoreFiles: ['locales/legacy/**', 'locales/de.json'], rules: { untranslated: 'warn' } }, 0, ['locales/fr.json greeting warning untranslated', 'locales/fr.json menu.open warning untranslated', 'locales/fr.json menu.close warning untranslated', 'locales/fr.json debug.trace warning untranslated']],
  ];
  for (const [args, choices, status, expected] of cases) {
    write(dir, { 'msgscan.config.json': { ...config, ...choices } });
    const r = msgscan(dir, ['check', ...args]);
    assert.deepEqual([r.status, findings(r.stdout).sort()], [status, [...expected].sort()], JSON.stringify([args, choices]));
  }
});

test('a rule that is off by default runs when the configuration or an option turns it on', () => {
  // French selects "many" only from a million up, so missing-rare-plural-form is off unless asked.
  const plural = { 'items_one': '{{count}} item', 'items_other': '{{count}} items' };
  const config = { base: 'locales/en.json', translations: ['locales'] };
  const dir = project({ 'locales/en.json': plural, 'locales/fr.json': plural, 'msgscan.config.json': config });
  const cases = [
    // args, the configuration's rules, findings
    [[], {}, []],
    [[], { 'missing-rare-plural-form': 'warn' }, ['locales/fr.json items_one missing-rare-plural-form']],
    [['--rule', 'missing-rare-plural-form=error'], {}, ['locales/fr.json items_one missing-rare-plural-form']],
    [['--rule', 'missing-rare-plural-form=off'], { 'missing-rare-plural-form': 'warn' }, []],
  ];
  for (const [args, rules, expected] of cases) {
    write(dir, { 'msgscan.config.json': { ...config, rules } });
    const r = msgscan(dir, ['check', ...args]);
    assert.deepEqual(findings(r.stdout).map((f) => f.replace(/ (warning|error) /, ' ')), expected, JSON.stringify([args, rules]));
  }
});

test('--compare takes the policy options; bad ones are usage errors', () => {
  const dir = project(catalogues);
  const r = msgscan(dir, ['--rule', 'missing-key=warn', '--ignore-key', 'extra', '--compare', 'locales/en.json', 'locales/de.json']);
  assert.deepEqual([r.status, findings(r.stdout)], [0, ['locales/de.json debug.trace warning missing-key', 'locales/de.json greeting warning missing-placeholder', 'locales/de.json menu.close warning missing-key']]);
  assert.match(r.stderr, /^msgscan: 0 errors, 3 warnings\n/);
  const usage = [
    [['--rule', 'missing-keys=warn'], /^msgscan: --rule: no rule 'missing-keys' \(the rules: no-locale, missing-key, /],
    [['--rule', 'missing-key=warning'], /^msgscan: --rule missing-key= must be followed by off, warn, error, not 'warning'/],
    [['--rule', 'missing-key'], /^msgscan: --rule missing-key= must be followed by off, warn, error, not ''/],
    [['--max-warnings', 'ten'], /^msgscan: --max-warnings must be a whole number, not 'ten'/],
    [['--update-baseline'], /^msgscan: --update-baseline needs --baseline FILE/],
  ];
  for (const [args, expected] of usage) {
    const bad = msgscan(dir, [...args, '--compare', 'locales/en.json', 'locales/de.json']);
    assert.equal(bad.status, 2, args.join(' '));
    assert.match(bad.stderr, expected);
  }
  assert.match(msgscan(dir, ['--rule', 'missing-key=warn', 'locales/de.json']).stderr, /^msgscan: --rule needs --compare or check/);
  assert.match(msgscan(dir, ['--config', 'x.json', 'locales/de.json']).stderr, /^msgscan: --config needs check/);
  assert.match(msgscan(dir, ['check', '--compare', 'locales/en.json', 'locales/de.json']).stderr, /^msgscan: check and --compare cannot be combined/);
});
