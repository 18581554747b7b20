'use strict';
// msgscan usage as a whole process on a small project of each framework (fixtures/usage/, copied
// to a fresh directory for each test): its findings, places and exit status, the preset found
// from the project's files, check's policy options and formats, and its faults.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const { msgscan, findings } = require('./support/project.js');

const FIXTURES = path.join(__dirname, 'fixtures', 'usage');

function copyOf(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-usage-'));
  fs.cpSync(path.join(FIXTURES, name), dir, { recursive: true });
  return dir;
}

// The findings with their places: "FILE:LINE:COL KEY SEVERITY REASON".
const placed = (stdout) => stdout.split('\n').filter((line) => line !== '').map((line) => line.split('\t').slice(0, 2).join(' ') + ` ${line.split('\t')[2].replace(/:.*$/, '')}`);

describe('msgscan usage on a project of each framework', () => {
  test('i18next with a configuration: plural, context and literal keys are used; each answer at its place', () => {
    const r = msgscan(copyOf('react-app'), ['usage']);
    assert.equal(r.status, 1, r.stderr); // undefined-key is an error
    assert.deepEqual(placed(r.stdout), [
      'src/App.jsx:12:13 status. warning dynamic-key',
      'src/App.jsx:13:53  warning dynamic-key',
      'src/App.jsx:14:13 cart.total error undefined-key',
      'public/locales/en.json:9:14 cart.empty warning unused-key',
      'public/locales/en.json:29:15 old.banner warning unused-key',
      'public/locales/de.json:9:14 cart.empty warning unused-key',
      'public/locales/de.json:29:15 old.banner warning unused-key',
    ]);
    assert.match(r.stderr, /^msgscan: 1 error, 6 warnings$/m);
  });

  const table = [
    // [project, arguments, status, findings]
    ['vue-app', ['usage', 'src/locales'], 1, ['src/App.vue nav.contact error undefined-key', 'src/locales/en.json home.unused warning unused-key']],
    ['extension', ['usage', '_locales'], 1, ['background.js sortDone error undefined-key', '_locales/en/messages.json staleMessage warning unused-key']],
    ['flutter_app', ['usage', 'lib/l10n'], 0, ['lib/l10n/app_en.arb unusedGreeting warning unused-key']],
    ['angular-app', ['usage', 'src/assets/i18n'], 1, ['src/app/home.component.html home.save error undefined-key', 'src/assets/i18n/en.json home.retired warning unused-key']],
    // Presets given outright, and a rule's severity turned down.
    ['vue-app', ['usage', '--preset', 'vue-i18n', '--rule', 'undefined-key=warn', '--base', 'src/locales/en.json'], 0, ['src/App.vue nav.contact warning undefined-key', 'src/locales/en.json home.unused warning unused-key']],
    ['react-app', ['usage', '--rule', 'dynamic-key=off', '--rule', 'unused-key=off', '--src', 'src/validate.ts'], 0, []],
    ['react-app', ['usage', '--ignore-key', 'cart.*', '--rule', 'dynamic-key=off'], 0, ['public/locales/en.json old.banner warning unused-key', 'public/locales/de.json old.banner warning unused-key']],
    ['flutter_app', ['usage', '--max-warnings', '0', 'lib/l10n'], 1, ['lib/l10n/app_en.arb unusedGreeting warning unused-key']],
  ];
  for (const [name, args, status, expected] of table) {
    test(`${name}: ${args.join(' ')}`, () => {
      const r = msgscan(copyOf(name), args);
      assert.equal(r.status, status, r.stderr);
      assert.deepEqual(findings(r.stdout), expected);
    });
  }
});

describe('formats and the baseline', () => {
  test('--json gives every finding with its file; sarif is one log', () => {
    const dir = copyOf('vue-app');
    const json = JSON.parse(msgscan(dir, ['usage', '--json', 'src/locales']).stdout);
    assert.deepEqual(
      json.map(({ file, reason, key, line, col }) => [file, reason, key, line, col]),
      [
        ['src/App.vue', 'undefined-key', 'nav.contact', 5, 17],
        ['src/locales/en.json', 'unused-key', 'home.unused', 5, 15],
      ],
    );
    const sarif = JSON.parse(msgscan(dir, ['usage', '--format', 'sarif', 'src/locales']).stdout);
    assert.deepEqual(sarif.runs[0].results.map((r) => [r.ruleId, r.level, r.locations[0].physicalLocation.region.startLine]), [
      ['undefined-key', 'error', 5],
      ['unused-key', 'warning', 5],
    ]);
    // Each result points at its rule's descriptor, as code scanning needs to show the rule.
    const { rules } = sarif.runs[0].tool.driver;
    for (const r of sarif.runs[0].results) assert.equal(rules[r.ruleIndex]?.id, r.ruleId);
    const github = msgscan(dir, ['usage', '--format', 'github', 'src/locales']).stdout;
    assert.match(github, /^::error file=src\/App\.vue,line=5,col=17::undefined-key "nav\.contact": key "nav\.contact" is in no catalogue$/m);
  });

  test('a baseline accepts the findings as they are; a new one fails again', () => {
    const dir = copyOf('react-app');
    assert.equal(msgscan(dir, ['usage', '--baseline', 'base.json', '--update-baseline']).status, 0);
    const accepted = msgscan(dir, ['usage', '--baseline', 'base.json']);
    assert.deepEqual([accepted.status, accepted.stdout], [0, '']);
    fs.appendFileSync(path.join(dir, 'src', 'validate.ts'), "export const later = () => t('brand.new');\n");
    const again = msgscan(dir, ['usage', '--baseline', 'base.json']);
    assert.equal(again.status, 1);
    assert.deepEqual(findings(again.stdout), ['src/validate.ts brand.new error undefined-key']);
  });
});

describe('faults', () => {
  const table = [
    // [project, arguments, the message on standard error]
    ['no-framework', ['usage', 'en.json'], /no preset: give --preset/],
    ['no-framework', ['usage', '--preset', 'i18next'], /no catalogue: give FILE\.\.\. or --base/],
    ['no-framework', ['usage', '--preset', 'angular', 'en.json'], /--preset must be one of i18next, /],
    ['no-framework', ['usage', '--rule', 'missing-key=off', '--preset', 'i18next', 'en.json'], /--rule: no rule 'missing-key' \(the rules: undefined-key, dynamic-key, unused-key\)/],
    ['no-framework', ['usage', '--preset', 'i18next', 'absent.json'], /absent\.json: .*ENOENT/],
    ['no-framework', ['usage', '--preset', 'i18next', '--src', 'gone.js', 'en.json'], /gone\.js: .*ENOENT/],
  ];
  for (const [name, args, message] of table) {
    test(args.join(' '), () => {
      const r = msgscan(copyOf(name), args);
      assert.equal(r.status, 2, r.stdout);
      assert.match(r.stderr, message);
    });
  }

  test('a catalogue with a problem is exit status 2, its keys still checked', () => {
    const dir = copyOf('no-framework');
    fs.writeFileSync(path.join(dir, 'en.json'), '{ "a": "A", "b": "B", }\n');
    const r = msgscan(dir, ['usage', '--preset', 'i18next', 'en.json']);
    assert.equal(r.status, 2);
    assert.match(r.stderr, /en\.json:1:\d+: .*trailing comma/);
    assert.deepEqual(findings(r.stdout), ['en.json a warning unused-key', 'en.json b warning unused-key']);
  });
});
