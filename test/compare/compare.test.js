'use strict';
// compareCatalogs: one table of findings (a base, a translation, what is found), a table of
// plural forms for a few locales, and where findings stand in the translation's text.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { scanCatalog, compareCatalogs } = require('../..');
const { textPositions } = require('../support/text-positions.js');

const scan = (messages, syntax = 'icu', layout) =>
  scanCatalog(typeof messages === 'string' ? messages : JSON.stringify(messages, null, 2), { placeholders: syntax, layout });

// A finding in short: its reason, key and, where it has one, the placeholder or the form.
const brief = (f) => [f.reason, f.key, f.form ?? f.name].filter((part) => part !== undefined).join(' ');
const findings = (base, translation, options, syntax) =>
  compareCatalogs(scan(base, syntax), scan(translation, syntax), { locale: 'de', ...options }).map(brief);

test('findings of a translation against its base', () => {
  const cases = [
    // keys
    [{ a: 'A', b: 'B' }, { b: 'Bb', c: 'C' }, {}, ['missing-key a', 'extra-key c']],
    // placeholders: dropped, renamed (translated), retyped, added, unreadable
    [{ a: 'Hi {name}' }, { a: 'Hallo' }, {}, ['missing-placeholder a name']],
    [
      { a: '{count, plural, one {# item} other {# items}}' },
      { a: '{contar, plural, un {# Ding} otros {# Dinge}}' },
      {},
      ['bad-message a contar'],
    ],
    [
      { a: '{count, plural, one {# item} other {# items}}' },
      { a: '{contar, plural, one {# Ding} other {# Dinge}}' },
      {},
      ['missing-placeholder a count', 'unknown-placeholder a contar'],
    ],
    [{ a: '{n} files' }, { a: '{n, plural, one {# Datei} other {# Dateien}}' }, {}, ['placeholder-type a n']],
    [{ a: 'Go <b>now</b>' }, { a: 'Los <i>jetzt</i> {extra}' }, {}, ['missing-placeholder a b', 'unknown-placeholder a i', 'unknown-placeholder a extra']],
    [{ a: '{x, number} and {y}' }, { a: '{y} und {x, number}' }, {}, []],
    // a base message that cannot be read holds the translation to nothing
    [{ a: 'Hi {name' }, { a: 'Hallo {name}' }, {}, []],
    // the same value: reported only when asked
    [{ a: 'OK', b: '' }, { a: 'OK', b: '' }, {}, []],
    [{ a: 'OK', b: '' }, { a: 'OK', b: '' }, { untranslated: true }, ['untranslated a']],
    // an empty translation is that, not a message that drops the base's placeholders
    [{ a: 'Hi {name}', b: '', c: 'Text', d: '{n, plural, one {#} other {#}}' }, { a: '', b: '', c: '', d: '' }, {}, ['empty-translation a', 'empty-translation c', 'empty-translation d']],
    [{ a: 'Hi {name}' }, { a: ' ' }, {}, ['missing-placeholder a name', 'whitespace a']],
    // ICU plural forms by the locale's rules
    [{ a: '{n, plural, one {#} other {#}}' }, { a: '{n, plural, one {#} few {#} other {#}}' }, {}, ['extra-plural-form a few']],
    [{ a: '{n, plural, one {#} other {#}}' }, { a: '{n, plural, =0 {none} one {#} other {#}}' }, {}, []],
    [{ a: '{n, selectordinal, one {#st} other {#th}}' }, { a: '{n, selectordinal, other {#.}}' }, {}, []],
    [{ a: '{n, selectordinal, one {#st} other {#th}}' }, { a: '{n, selectordinal, other {#th}}' }, { locale: 'en' }, ['missing-plural-form a one', 'missing-plural-form a two', 'missing-plural-form a few']],
    // no locale: one finding, plural forms unchecked
    [{ a: '{n, plural, one {#} other {#}}' }, { a: '{n, plural, other {#}}' }, { locale: undefined }, ['no-locale']],
  ];
  for (const [base, translation, options, expected] of cases) {
    assert.deepEqual(findings(base, translation, options), expected, JSON.stringify(translation));
  }
});

test('findings of i18next catalogues: placeholders, nesting and plural families', () => {
  const base = { title: 'Hi {{name}}', more: 'See $t(title)', item_one: '{{count}} item', item_other: '{{count}} items' };
  const cases = [
    [{ title: 'Hallo {{name}}', more: 'Siehe $t(title)', item_one: '{{count}} Ding', item_other: '{{count}} Dinge' }, 'de', []],
    [{ title: 'Hallo {{nombre}}', more: 'Siehe $t(titel)', item_one: 'x', item_other: '{{count}} Dinge' }, 'de', ['missing-placeholder title name', 'unknown-placeholder title nombre', 'missing-placeholder more title', 'unknown-placeholder more titel', 'missing-placeholder item_one count']],
    [{ title: 'Hallo {{name}', more: 'Siehe $t(title)', item_other: '{{count}}' }, 'de', ['bad-message title', 'missing-plural-form item_other one']],
    // Japanese has one form: item_one is no loss, and an _one there is extra.
    [{ title: '{{name}}', more: '$t(title)', item_other: '{{count}} 個' }, 'ja', []],
    [{ title: '{{name}}', more: '$t(title)', item_one: '{{count}}', item_other: '{{count}} 個' }, 'ja', ['extra-plural-form item_one one']],
    // Polish needs few and many besides one and other; item_few of the translation is no extra key.
    [{ title: '{{name}}', more: '$t(title)', item_one: '{{count}}', item_few: '{{count}}', item_other: '{{count}}' }, 'pl', ['missing-plural-form item_one many']],
    // No family at all in the translation: its base keys are missing.
    [{ title: '{{name}}', more: '$t(title)' }, 'cs', ['missing-key item_one', 'missing-key item_other']],
  ];
  for (const [translation, locale, expected] of cases) {
    assert.deepEqual(findings(base, translation, { locale }, 'i18next'), expected, `${locale} ${JSON.stringify(translation)}`);
  }
  // The older key and key_plural form a family too: the singular key is its `one`.
  const legacy = { file: 'file', file_plural: 'files' };
  assert.deepEqual(findings(legacy, { file: 'Datei', file_plural: 'Dateien' }, {}, 'i18next'), []);
  assert.deepEqual(findings(legacy, { file_plural: 'ファイル' }, { locale: 'ja' }, 'i18next'), []);
  assert.deepEqual(findings(legacy, { file: 'Datei' }, {}, 'i18next'), ['missing-key file_plural']);
});

// A family is a stem with two plural forms or more in the base: a key that merely ends in a
// plural suffix there (by_author_and_other, called by its whole name) is an ordinary key.
test('an i18next key with a single plural suffix in the base is an ordinary key', () => {
  const base = { by_author_and_other: 'by {{author}} and others', only_one: 'just one', item_one: '{{count}} item', item_other: '{{count}} items' };
  const cases = [
    [{ by_author_and_other: 'von {{author}} und anderen', only_one: 'nur eins', item_one: '{{count}} Ding', item_other: '{{count}} Dinge' }, 'de', []],
    [{ by_author_and_other: '{{author}} ほか', only_one: '一つ', item_other: '{{count}} 個' }, 'ja', []],
    [{ by_author_and_other: 'x', item_one: '{{count}}', item_other: '{{count}}' }, 'de', ['missing-key only_one', 'missing-placeholder by_author_and_other author']],
    // a translation's key of that stem is an extra key, not a form of a family
    [{ by_author_and_other: '{{author}}', by_author_and_one: '{{author}}', only_one: 'x', item_one: '{{count}}', item_other: '{{count}}' }, 'de', ['extra-key by_author_and_one']],
  ];
  for (const [translation, locale, expected] of cases) {
    assert.deepEqual(findings(base, translation, { locale }, 'i18next'), expected, `${locale} ${JSON.stringify(translation)}`);
  }
});

test('plural forms by Intl.PluralRules for en, cs, ar, ja and pl', () => {
  const ALL = ['zero', 'one', 'two', 'few', 'many', 'other'];
  // [locale, forms missing from a translation with `other` alone, forms extra in one with all six]
  const table = [
    ['en', ['one'], ['zero', 'two', 'few', 'many']],
    ['cs', ['one', 'few'], ['zero', 'two']],
    ['ar', ['zero', 'one', 'two', 'few', 'many'], []],
    ['ja', [], ['zero', 'one', 'two', 'few', 'many']],
    ['pl', ['one', 'few', 'many'], ['zero', 'two']],
  ];
  const forms = (list, reason) => list.filter((f) => f.startsWith(reason)).map((f) => f.split(' ').pop());
  for (const [locale, missing, extra] of table) {
    const icu = (selectors) => ({ a: `{n, plural, ${selectors.map((s) => `${s} {#}`).join(' ')}}` });
    const base = icu(['one', 'other']);
    assert.deepEqual(forms(findings(base, icu(['other']), { locale }), 'missing-plural-form'), missing, locale);
    assert.deepEqual(forms(findings(base, icu(ALL), { locale }), 'extra-plural-form'), extra, locale);
    // i18next's families: _zero is its form for a count of 0 in every language, never extra.
    const family = (suffixes) => Object.fromEntries(suffixes.map((s) => [`n_${s}`, '{{count}}']));
    const i18nextBase = family(['one', 'other']);
    assert.deepEqual(forms(findings(i18nextBase, family(['other']), { locale }, 'i18next'), 'missing-plural-form'), missing, locale);
    assert.deepEqual(forms(findings(i18nextBase, family(ALL), { locale }, 'i18next'), 'extra-plural-form'), extra.filter((f) => f !== 'zero'), locale);
  }
});

// Flutter's generator takes =0, =1 and =2 for the zero, one and two forms; elsewhere in ICU an
// exact selector covers one number only, and Russian's `one` (21, 31, …) still needs its form.
test('in an ARB file =0, =1 and =2 stand for the zero, one and two forms', () => {
  const plural = (locale, selectors) => ({ '@@locale': locale, a: `{n, plural, ${selectors}}` });
  const cases = [
    ['de', '=1{eins} other{#}', 'arb', []],
    ['ru', '=1{один} few{#} many{#} other{#}', 'arb', []],
    ['ar', '=0{} =1{} =2{} few{#} many{#} other{#}', 'arb', []],
    ['ar', '=0{} =1{} few{#} many{#} other{#}', 'arb', ['missing-plural-form a two']],
    ['de', '=1{eins} other{#}', 'flat', ['missing-plural-form a one']],
    ['ru', '=1{один} few{#} many{#} other{#}', 'flat', ['missing-plural-form a one']],
  ];
  for (const [locale, selectors, layout, expected] of cases) {
    const base = scan(JSON.stringify(plural('en', 'one{#} other{#}')), 'icu', layout);
    const translation = scan(JSON.stringify(plural(locale, selectors)), 'icu', layout);
    const found = compareCatalogs(base, translation, { locale }).filter((f) => f.key !== '@@locale').map(brief);
    assert.deepEqual(found, expected, `${layout} ${locale} ${selectors}`);
  }
});

// CLDR's French, Spanish, Italian and Portuguese `many` is for a million and up, Czech's for
// fractions: a form no whole count below a million takes is its own finding, off unless asked.
test('plural forms no integer below a million takes are missing-rare-plural-form, off by default', () => {
  const rare = { rules: { 'missing-rare-plural-form': 'warn' } };
  const icu = { a: '{n, plural, one {#} other {#}}' };
  const family = { n_one: '{{count}}', n_other: '{{count}}' };
  const cases = [
    ['fr', icu, 'icu', {}, []],
    ['fr', icu, 'icu', rare, ['missing-rare-plural-form a many']],
    ['es', family, 'i18next', {}, []],
    ['es', family, 'i18next', rare, ['missing-rare-plural-form n_one many']],
    ['cs', icu, 'icu', rare, ['missing-plural-form a few', 'missing-rare-plural-form a many']],
    // Polish `many` (5, 11, …) and Russian `other` (fractions only, but ICU's fallback) stay needed
    ['pl', icu, 'icu', rare, ['missing-plural-form a few', 'missing-plural-form a many']],
    ['ru', { n_one: '{{count}}', n_few: '{{count}}', n_many: '{{count}}' }, 'i18next', rare, ['missing-plural-form n_one other']],
  ];
  for (const [locale, translation, syntax, options, expected] of cases) {
    assert.deepEqual(findings(syntax === 'icu' ? icu : family, translation, { locale, ...options }, syntax), expected, `${locale} ${syntax} ${JSON.stringify(options)}`);
  }
});

// options.rules sets each rule's level as ESLint spells it; `untranslated: true` is the older way
// to turn that one rule on, and an explicit level wins over it.
test('options.rules turns rules off and on and sets their severity', () => {
  const base = scan({ a: 'A', same: 'OK', gone: 'x' });
  const translation = scan({ a: 'Ah', same: 'OK', extra: 'e' });
  const levels = (options) => compareCatalogs(base, translation, { locale: 'de', ...options }).map((f) => `${f.reason} ${f.severity}`);
  const cases = [
    [{}, ['missing-key error', 'extra-key error']],
    [{ rules: { 'missing-key': 'warn', 'extra-key': 'off' } }, ['missing-key warning']],
    [{ untranslated: true }, ['missing-key error', 'untranslated warning', 'extra-key error']],
    [{ rules: { untranslated: 'error' } }, ['missing-key error', 'untranslated error', 'extra-key error']],
    [{ untranslated: true, rules: { untranslated: 'off', 'missing-key': 'error' } }, ['missing-key error', 'extra-key error']],
  ];
  for (const [options, expected] of cases) assert.deepEqual(levels(options), expected, JSON.stringify(options));
});

// A vue-i18n catalogue under auto: its literals are no bad ICU, and a pipe plural of the
// translation gives as many forms as its locale can use (vue's two or three, or one a category).
test('vue-i18n catalogues under auto: literals read, pipe plurals counted by the locale', () => {
  const vue = (car) => scan({ at: "{'@'}{name}", car }, 'auto');
  const base = vue('car | cars');
  const cases = [
    ['de', 'Auto | Autos', []],
    ['de', 'kein Auto | ein Auto | {n} Autos', []],
    ['de', '{x} Auto | Autos', ['unknown-placeholder car']],
    ['de', 'Auto', ['vue-plural-forms car 1']],
    ['de', 'a | b | c | d', ['vue-plural-forms car 4']],
    ['ru', 'нет машин | {n} машина | {n} машины | {n} машин', []],
    ['ru', 'a | b | c | d | e', ['vue-plural-forms car 5']],
    ['ja', '車', []],
    ['ar', 'a | b | c | d | e | f', []],
    ['de', '', ['empty-translation car']],
  ];
  for (const [locale, car, expected] of cases) {
    const found = compareCatalogs(base, vue(car), { locale }).map((f) => [f.reason, f.key, f.forms].filter((x) => x !== undefined).join(' '));
    assert.deepEqual(found, expected, `${locale} ${car}`);
  }
  const [finding] = compareCatalogs(base, vue('a | b | c | d'), { locale: 'de' });
  assert.equal(finding.message, 'plural forms: 4 given, de takes 2 or 3');
  // without a locale the forms are not counted, and no-locale says so
  assert.deepEqual(compareCatalogs(base, vue('a | b | c | d')).map((f) => f.reason), ['no-locale']);
});

// The translation platforms' QA checks: whitespace at either end, markup that the syntax does not
// read as placeholders, and a browser extension's name and description within the stores' limits.
test('QA rules: whitespace at the ends, markup tags, store lengths', () => {
  const qa = (base, translation, syntax) =>
    compareCatalogs(scan(base, syntax), scan(translation, syntax), { locale: 'de' }).map((f) => [f.reason, f.key, f.detail ?? f.length].filter((x) => x !== undefined).join(' '));
  const cases = [
    // whitespace: each end on its own; the same whitespace, or none, is fine
    [{ a: 'Name: ', b: ' x', c: 'x\n', d: '  x  ' }, { a: 'Name:', b: 'x', c: 'x \n', d: '  y  ' }, 'i18next', ['whitespace a trailing', 'whitespace b leading', 'whitespace c trailing']],
    [{ a: ' ', b: '\tTab' }, { a: '\u00a0', b: '\tTab' }, 'i18next', ['whitespace a leading']],
    // markup in i18next (react-i18next's <0>) and vue: counted by name and kind, in any order
    [{ a: 'Read <0>the docs</0> or <1/>', b: '<b>A</b> <i>B</i>' }, { a: '<1/> oder <0>die Doku</0>', b: '<i>B</i> <b>A</b>' }, 'i18next', []],
    [{ a: 'Read <0>the docs</0>' }, { a: 'Lies die Doku</0>' }, 'i18next', ['markup a of the base is missing']],
    [{ a: 'Go <b>now</b>', b: 'x<br/>y' }, { a: 'Los <strong>jetzt</strong>', b: 'x<br/>y<br/>' }, 'vue', ['markup a of the base is missing', 'markup a of the base is missing', 'markup a is not in the base', 'markup a is not in the base', 'markup b is there 2 times, 1 in the base']],
    [{ a: 'a <b href="x">b</b>' }, { a: 'a <b href="y" class="z">b</b>' }, 'vue', []],
    // ICU reads tags as placeholders: those rules report them, not markup
    [{ a: 'Go <b>now</b>' }, { a: 'Los jetzt' }, 'icu', ['missing-placeholder a']],
    // a < b is no tag
    [{ a: 'a < b > c' }, { a: 'a < b' }, 'i18next', []],
  ];
  for (const [base, translation, syntax, expected] of cases) assert.deepEqual(qa(base, translation, syntax), expected, JSON.stringify(translation));
  const extension = (name, description) => ({ extName: { message: name }, extDescription: { message: description }, other: { message: 'o'.repeat(200) } });
  const long = (n) => 'ü'.repeat(n - 1) + '😀';
  assert.deepEqual(qa(extension('N', 'D'), extension(long(75), long(132)), 'auto'), []);
  assert.deepEqual(qa(extension('N', 'D'), extension(long(76), long(133)), 'auto'), ['store-text-length extName 76', 'store-text-length extDescription 133']);
  // the same keys in a plain catalogue are no extension's
  assert.deepEqual(qa({ extName: 'N' }, { extName: long(80) }, 'icu'), []);
});

test("the translation's locale: the option, the ARB's @@locale, the file's name or directory", () => {
  const base = scan({ a: '{n, plural, one {#} other {#}}' });
  const other = scan({ a: '{n, plural, other {#}}' });
  const arb = scan('{"@@locale": "ja", "a": "{n, plural, other {#}}"}', 'icu', 'arb');
  const localeOf = (translation, options) => {
    const found = compareCatalogs(base, translation, { ...options, rules: { 'missing-rare-plural-form': 'warn' } });
    return found.some((f) => f.reason === 'no-locale') ? undefined : found.map((f) => f.form).join(',');
  };
  assert.equal(localeOf(other, { locale: 'de', translationPath: 'ja.json' }), 'one');
  assert.equal(localeOf(arb, { translationPath: 'de.arb' }), '');
  for (const [file, forms] of [
    ['locales/pt-BR.json', 'one,many'],
    ['l10n/app_pt_BR.arb', 'one,many'],
    ['po/zh_Hant.json', ''],
    ['src/en_US.json', 'one'],
    ['locales/cs/common.json', 'one,few,many'],
    // in a <lng>/<ns>.json layout the directory names the locale, whatever the namespace is called
    ['locales/cs/my.json', 'one,few,many'],
    ['public/locales/hr/no.json', 'one,few'],
    ['locales/pt_br/id.json', 'one,many'],
    // a directory whose name is only an alias of a tag (src, for Sardinian) names none
    ['src/ja.json', ''],
    ['src/strings.json', undefined],
    ['locales/common/translation.json', undefined],
    ['strings.json', undefined],
  ]) {
    assert.equal(localeOf(other, { translationPath: file }), forms, file);
  }
});

test('findings stand at their places in the translation, missing keys beside the base', () => {
  const base = scan({ a: 'Hi {name}', gone: 'x' });
  const text = '{\n  "a": "\\u00e9 {nom} {x"\n,"b": "{n}"}';
  const found = compareCatalogs(base, scanCatalog(text, { placeholders: 'icu' }), { locale: 'fr' });
  const at = (reason) => found.find((f) => f.reason === reason);
  assert.deepEqual(
    found.map((f) => [f.reason, f.severity, f.line, f.col]),
    [
      ['missing-key', 'error', 1, 1],
      ['bad-message', 'error', 2, 22],
      ['extra-key', 'error', 3, 7],
    ],
  );
  assert.equal(at('missing-key').baseLine, 3);
  assert.equal(at('missing-key').baseCol, 11);
  assert.match(at('bad-message').message, /unclosed argument/);
  const placed = compareCatalogs(base, scanCatalog('{"a": "\\u00e9 {nom}"}', { placeholders: 'icu' }), { locale: 'fr' });
  assert.deepEqual(
    placed.map((f) => [f.reason, f.line, f.col]),
    [
      ['missing-key', 1, 1],
      ['missing-placeholder', 1, 7],
      ['unknown-placeholder', 1, 15],
    ],
  );
});

// Missing keys in short: key and place.
const missingAt = (base, text, layout) =>
  compareCatalogs(scanCatalog(base, { layout }), scanCatalog(text, { layout }), { locale: 'de' })
    .filter((f) => f.reason === 'missing-key')
    .map((f) => `${f.key} ${f.line}:${f.col}`);

test("a missing key stands at the opening brace of the translation's object that should hold it", () => {
  const cases = [
    // name, base, translation, layout, the missing keys' places
    ['the parent', '{"menu":{"open":"O","close":"C"}}', '{\n  "menu": {\n    "open": "Ö"\n  }\n}', undefined, ['menu.close 2:11']],
    ['the grandparent, the parent missing', '{"a":{"b":{"c":"x","d":"y"},"e":"z"}}', '{"a": {"e": "z"}}', undefined, ['a.b.c 1:7', 'a.b.d 1:7']],
    ['the root, for a missing top-level object', '{"a":{"b":"x"},"c":"y"}', '\n\n  {"c": "y"}', undefined, ['a.b 3:3']],
    ['a parent that is a string is not an object', '{"a":{"b":"x"}}', ' {"a": "x"}', undefined, ['a.b 1:2']],
    ['an array holds its elements', '{"l":["x",{"q":"1","r":"2"}]}', '{"l": ["x", {"q": "1"}]}', undefined, ['l.1.r 1:13']],
    ['bytes, not characters: a wide key and a byte order mark', '{"größe":{"a":"x","b":"y"}}', '\uFEFF{"größe": {"a": "x"}}', undefined, ['größe.b 1:16']],
    ['an escaped name on the way', '{"a\\"b":{"c":"x","d":"y"}}', '{"a\\"b":{"c":"x"}}', undefined, ['a"b.d 1:9']],
    ['an empty file', '{"a":{"b":"x"},"c":"y"}', '', undefined, ['a.b 1:1', 'c 1:1']],
    ['not an object', '{"a":"x"}', '  ["a"]', undefined, ['a 1:1']],
    ['flat: the root, dotted keys or not', '{"menu.close":"C","b":"B"}', '\t{"menu.open": "O"}', 'flat', ['menu.close 1:2', 'b 1:2']],
    ['ARB', '{"@@locale":"en","hi":"Hi","bye":"Bye"}', '\n{\n  "@@locale": "de",\n  "hi": "Hallo"\n}', 'arb', ['bye 2:1']],
    ['messages.json: the root, not an entry', '{"ext":{"message":"E"},"name":{"message":"N"}}', '  {"ext": {"message": "Ä"}}', 'messages', ['name 1:3']],
  ];
  for (const [name, base, text, layout, expected] of cases) assert.deepEqual(missingAt(base, text, layout), expected, name);
});

// A writer of a nested catalogue that notes where each object opens as it writes it, and so
// tells independently of the scan where each missing key should stand.
function writeCatalogue(tree, random) {
  let text = '';
  const braces = new Map(); // key path joined by '.' → line:col
  const space = () => [' ', '\n', '  ', '', '\r\n\t'][Math.floor(random() * 5)];
  const place = () => {
    const { line, col } = textPositions(text).place(text.length);
    return `${line}:${col}`;
  };
  const write = (node, path) => {
    braces.set(path.join('.'), place());
    text += '{';
    Object.entries(node).forEach(([name, value], i) => {
      text += `${i > 0 ? ',' : ''}${space()}${JSON.stringify(name)}${space()}:${space()}`;
      if (typeof value === 'string') text += JSON.stringify(value);
      else write(value, [...path, name]);
    });
    text += `${space()}}`;
  };
  text += space();
  write(tree, []);
  return { text, braces };
}

test('missing keys stand where an independent writer put their objects, for random catalogues', () => {
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
  const names = ['a', 'é', '名前', '😀', 'b c', 'q"'];
  const grow = (depth) => {
    const node = {};
    for (const name of names) if (random() < 0.5) node[name] = depth < 3 && random() < 0.5 ? grow(depth + 1) : `v ${name} ü`;
    return node;
  };
  // The translation drops each member with some chance; a missing key stands at its deepest
  // ancestor that was kept.
  const prune = (node) =>
    Object.fromEntries(Object.entries(node).filter(() => random() < 0.7).map(([k, v]) => [k, typeof v === 'string' ? v : prune(v)]));
  for (let round = 0; round < 60; round++) {
    const baseTree = grow(0);
    const { text, braces } = writeCatalogue(prune(baseTree), random);
    const base = scanCatalog(JSON.stringify(baseTree));
    const translation = scanCatalog(text);
    const keys = new Set(translation.map((m) => m.key));
    const expected = base
      .filter((m) => !keys.has(m.key))
      .map((m) => {
        let depth = m.path.length - 1;
        while (!braces.has(m.path.slice(0, depth).join('.'))) depth--;
        return `${m.key} ${braces.get(m.path.slice(0, depth).join('.'))}`;
      });
    assert.deepEqual(missingAt(JSON.stringify(baseTree), text).sort(), expected.sort(), text);
  }
});

test('placing missing keys in a deeply nested translation takes linear time', () => {
  // 200,000 open objects (too deep for the scan to read): some hundred milliseconds when each
  // object's place is read once; a quadratic reading takes minutes.
  const script = `const { scanCatalog, compareCatalogs } = require(${JSON.stringify(require.resolve('../..'))});
    const n = 200000;
    const translation = scanCatalog('{"a":'.repeat(n) + '"x"' + '}'.repeat(n));
    const found = compareCatalogs(scanCatalog('{"a":{"a":{"b":"y"}}}'), translation, { locale: 'de' });
    process.stdout.write(found.filter((f) => f.reason === 'missing-key').map((f) => f.line + ':' + f.col).join());`;
  const r = require('node:child_process').spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.deepEqual([r.status, r.stdout], [0, '1:11']);
});

test('compareCatalogs takes scan results and checks its options', () => {
  const result = scan({});
  assert.throws(() => compareCatalogs({}, result), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => compareCatalogs(result, result, { locale: 7 }), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => compareCatalogs(result, result, { untranslated: 'yes' }), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => compareCatalogs(result, result, { rules: ['missing-key'] }), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => compareCatalogs(result, result, { rules: { 'no-such-rule': 'warn' } }), { code: 'ERR_INVALID_ARG_VALUE', message: /'missing-key'.*Received 'no-such-rule'/ });
  assert.throws(() => compareCatalogs(result, result, { rules: { 'missing-key': 'warning' } }), { code: 'ERR_INVALID_ARG_VALUE', message: /'off', 'warn', 'error'/ });
  assert.throws(() => compareCatalogs(result, result, { rules: { 'missing-key': 1 } }), { code: 'ERR_INVALID_ARG_VALUE' });
});

// Intl.PluralRules falls back to the host's default locale for a tag it does not know, so such a
// tag must not reach it: the findings are the same under every LC_ALL.
test('a locale that Intl does not know is no-locale, whatever the host locale', () => {
  const program = `
    const { scanCatalog, compareCatalogs } = require(${JSON.stringify(require.resolve('../..'))});
    const base = scanCatalog('{"a": "{n, plural, one {#} other {#}}"}', { placeholders: 'icu' });
    const plain = scanCatalog('{"a": "{n, plural, other {#}}"}', { placeholders: 'icu' });
    const arb = (tag) => scanCatalog(JSON.stringify({ '@@locale': tag, a: '{n, plural, other {#}}' }), { placeholders: 'icu', layout: 'arb' });
    const out = {};
    for (const tag of ['xx', 'und', 'tlh', 'de']) {
      out[tag] = [compareCatalogs(base, plain, { locale: tag }), compareCatalogs(base, arb(tag)), compareCatalogs(base, plain, { translationPath: tag + '.json' })]
        .map((found) => found.map((f) => f.reason + (f.form ? ' ' + f.form : '')).join());
    }
    process.stdout.write(JSON.stringify(out));`;
  const { spawnSync } = require('node:child_process');
  const under = (locale) => {
    const r = spawnSync(process.execPath, ['-e', program], { encoding: 'utf8', env: { ...process.env, LC_ALL: locale, LANG: locale } });
    assert.equal(r.status, 0, r.stderr);
    return JSON.parse(r.stdout);
  };
  const unknown = Array(3).fill('no-locale');
  const expected = { xx: unknown, und: unknown, tlh: unknown, de: Array(3).fill('missing-plural-form one') };
  for (const locale of ['C.UTF-8', 'ar_EG.UTF-8', 'ja_JP.UTF-8']) assert.deepEqual(under(locale), expected, locale);
});

test('a key given twice in a translation is compared by its first message', () => {
  // The second "a" drops the placeholder and the second "c" stands later: neither is the one read.
  const base = scanCatalog('{"a": "Hi {name}", "b": "B"}', { placeholders: 'icu' });
  const translation = scanCatalog('{"a": "Hallo {name}", "a": "Hallo", "c": "C", "c": "D"}', { placeholders: 'icu' });
  const found = compareCatalogs(base, translation, { locale: 'de' }).map((f) => `${f.reason} ${f.key} ${f.line}:${f.col}`);
  assert.deepEqual(found, ['missing-key b 1:1', 'extra-key c 1:42']);
});
