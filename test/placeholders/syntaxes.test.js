'use strict';
// One table per syntax: a value as written in the JSON text (escapes and all), the placeholders
// scanCatalog finds in it, each with the text that its start and end cut out of the file, and
// the values that the syntax cannot read.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { scanCatalog, compareCatalogs } = require('../..');
const { textPositions } = require('../support/text-positions.js');

// [written value, [[name, type, text at start..end]] or the bad-message's column in the value]
function check(syntax, cases, layout = 'flat') {
  for (const [written, expected] of cases) {
    const text = layout === 'messages' ? written : `{"k": "${written}"}`;
    const result = scanCatalog(text, { placeholders: syntax, ranges: true });
    const [message] = result;
    const bad = result.problems.filter((p) => p.reason === 'bad-message');
    if (typeof expected === 'number') {
      assert.equal(bad.length, 1, written);
      assert.equal(bad[0].col - message.col, expected, written);
      assert.equal(result.complete, false);
      continue;
    }
    assert.deepEqual(bad, [], written);
    assert.deepEqual(
      message.placeholders.map((p) => [p.name, p.type, text.slice(p.start, p.end)]),
      expected,
      written,
    );
    const { place } = textPositions(text);
    for (const p of message.placeholders) assert.deepEqual({ line: p.line, col: p.col }, place(p.start), written);
  }
}

test('icu placeholders', () => {
  check('icu', [
    ['Hi {name}!', [['name', 'argument', '{name}']]],
    ['\\u00e9t\\u00e9 {n, number} {d, date, short} {t, time}', [['n', 'number', '{n, number}'], ['d', 'date', '{d, date, short}'], ['t', 'time', '{t, time}']]],
    ['{n, plural, one {# \\"file\\"} other {# files}}', [['n', 'plural', '{n, plural, one {# \\"file\\"} other {# files}}']]],
    ['{p, selectordinal, one {#st} other {#th}}', [['p', 'selectordinal', '{p, selectordinal, one {#st} other {#th}}']]],
    ['{g, select, a {{x}} other {<b>{y}</b>}}', [['g', 'select', '{g, select, a {{x}} other {<b>{y}</b>}}'], ['x', 'argument', '{x}'], ['b', 'tag', '<b>{y}</b>'], ['y', 'argument', '{y}']]],
    ["'{'quoted'}' it''s {a}", [['a', 'argument', '{a}']]],
    ['\\ud83d\\ude00 {a}\\n{b}', [['a', 'argument', '{a}'], ['b', 'argument', '{b}']]],
    ['a < b, <br/> {x}', [['x', 'argument', '{x}']]],
    ['{{tool}}', 1],
    ['ok {n, plural, one {x}}', 23],
    ['\\u00e9 {x', 8],
    ['<b>bold', 1],
    ['{n, plural, one {a} one {b} other {c}}', 21],
    ['{a, custom}', 5],
  ]);
});

test('i18next placeholders', () => {
  check('i18next', [
    ['{{count}} items', [['count', 'argument', '{{count}}']]],
    ['{{ n, number }} \\u00b7 {{d, datetime}} {{- html}}', [['n', 'number', '{{ n, number }}'], ['d', 'date', '{{d, datetime}}'], ['html', 'argument', '{{- html}}']]],
    ['See $t(common.more) and $t(a, { \\"count\\": 2 })', [['common.more', 'nesting', '$t(common.more)'], ['a', 'nesting', '$t(a, { \\"count\\": 2 })']]],
    ['single {brace} is text', []],
    // i18next interpolates before it nests: the options' interpolations are the value's own.
    [
      '$t(girls, {\\"count\\": {{girls}} }) and {{count}} boy',
      [['girls', 'nesting', '$t(girls, {\\"count\\": {{girls}} })'], ['girls', 'argument', '{{girls}}'], ['count', 'argument', '{{count}}']],
    ],
    ['$t(a, {{b}}) $t(c, { \\"n\\": {{n, number}}, \\"m\\": {{- m}} })', [['a', 'nesting', '$t(a, {{b}})'], ['b', 'argument', '{{b}}'], ['c', 'nesting', '$t(c, { \\"n\\": {{n, number}}, \\"m\\": {{- m}} })'], ['n', 'number', '{{n, number}}'], ['m', 'argument', '{{- m}}']]],
    ['$t(a, { \\"n\\": {{ }} })', 16],
    ['\\u00e9 {{x}', 8],
    ['{{ }}', 1],
    ['$t(open', 1],
  ]);
});

test('a renamed interpolation in nesting options is a finding of compareCatalogs', () => {
  const scan = (value) => scanCatalog(JSON.stringify({ k: value }), { placeholders: 'i18next' });
  const base = scan('$t(girls, {"count": {{girls}} }) and {{count}} boy');
  const renamed = scan('$t(girls, {"count": {{madchen}} }) und {{count}} Junge');
  assert.deepEqual(
    compareCatalogs(base, renamed, { locale: 'de' }).map((f) => [f.reason, f.name]),
    [['unknown-placeholder', 'madchen']],
  );
});

test('vue placeholders', () => {
  check('vue', [
    ['Hello {name}', [['name', 'argument', '{name}']]],
    ['{0} of {1}', [['0', 'positional', '{0}'], ['1', 'positional', '{1}']]],
    ["@:common.save \\u2014 @.upper:title {'@'} mail", [['common.save', 'linked', '@:common.save'], ['title', 'linked', '@.upper:title']]],
    ['@:(a.b) no car | {n} cars', [['a.b', 'linked', '@:(a.b)'], ['n', 'argument', '{n}']]],
    ['user@example.com', []],
    // Literals: vue-i18n's way to write its syntax characters as text.
    ["{'{'}x{'}'} {'@'}{'|'}{ '$' } {n}", [['n', 'argument', '{n}']]],
    ["{'it\\\\'s'} {'\\\\\\\\'} {'\\\\u00e9\\\\U01F600'} {''}", []],
    ["@:{'a b.c'} @.upper:{'x'}", [['a b.c', 'linked', "@:{'a b.c'}"], ['x', 'linked', "@.upper:{'x'}"]]],
    ["{'open}", 2],
    ["ok {'a' b}", 4],
    ["{'\\\\x'}", 3],
    ["{'\\\\u12'}", 3],
    ["{'a\\nb'}", 2],
    ['{{tool}}', 2],
    ['\\t{open', 3],
    ['{}', 1],
    ['a }', 3],
  ]);
});

test('messages placeholders, checked against the declared ones', () => {
  const entry = (message, declared) =>
    JSON.stringify({ k: { message, placeholders: Object.fromEntries(declared.map((d) => [d, { content: '$1' }])) } });
  check(
    'messages',
    [
      [entry('Hi $User$, $1 and $$5', ['user']), [['user', 'argument', '$User$'], ['1', 'positional', '$1']]],
      [entry('$$ $count$ \u00e9', ['COUNT']), [['count', 'argument', '$count$']]],
      [entry('no $ here', []), []],
      [entry('$missing$', ['other']), 1],
    ],
    'messages',
  );
  const [message] = scanCatalog('{"k": {"message": "$a$", "placeholders": {"A": {"content": "$1"}}}}', { placeholders: 'messages' });
  assert.deepEqual(message.declared, ['a']);
});

test("auto reads ARB as icu, messages.json as messages, and i18next where the text holds '{{'", () => {
  const syntaxOf = (text, options) => {
    const [message] = scanCatalog(text, { placeholders: 'auto', ...options });
    return message.placeholders.map((p) => `${p.type}:${p.name}`);
  };
  assert.deepEqual(syntaxOf('{"@@locale": "de", "a": "{{x}} {y}"}', { layout: 'arb' }), []);
  assert.deepEqual(syntaxOf('{"a": {"message": "$x$ {y}", "placeholders": {"x": {}}}}'), ['argument:x']);
  assert.deepEqual(syntaxOf('{"a": "{y} {{x}}"}'), ['argument:x']);
  assert.deepEqual(syntaxOf('{"a": {"b": "{y, number}"}}'), ['number:y']);
});

// vue-i18n's literals and linked messages are no ICU, and its plural pipes are read as vue where
// no ICU argument says the file is ICU with a pipe in its text.
test("auto reads vue-i18n's literals, linked messages and plural pipes as vue", () => {
  const read = (messages) => {
    const result = scanCatalog(JSON.stringify(messages), { placeholders: 'auto' });
    return [result.map((m) => [m.forms, m.placeholders.map((p) => `${p.type}:${p.name}`)]), result.problems.map((p) => p.reason)];
  };
  const cases = [
    [{ a: "{'@'}{name} {'{'}" }, [[[undefined, ['argument:name']]], []]],
    [{ a: '@:common.ok {0}', b: { c: '@.lower:(x) y' } }, [[[undefined, ['linked:common.ok', 'positional:0']], [undefined, ['linked:x']]], []]],
    [{ a: 'car | cars', b: "no apples | one apple | {count} {'|'} apples" }, [[[2, []], [3, ['argument:count']]], []]],
    // ICU: a pipe as text beside an ICU argument, and ICU's own quoted brace
    [{ a: 'Home | Blog', b: '{n, plural, one {#} other {#}}' }, [[[undefined, []], [undefined, ['plural:n']]], []]],
    [{ a: "'{'quoted'}' <b>{x}</b>" }, [[[undefined, ['tag:b', 'argument:x']]], []]],
    [{ a: '{{x}} | y' }, [[[undefined, ['argument:x']]], []]],
  ];
  for (const [messages, expected] of cases) assert.deepEqual(read(messages), expected, JSON.stringify(messages));
});

test("auto reads a FormatJS file's defaultMessage entries as icu, a browser extension's as messages", () => {
  const read = (text) => {
    const result = scanCatalog(text, { placeholders: 'auto' });
    return [result.map((m) => [m.declared, m.placeholders.map((p) => `${p.type}:${p.name}`)]), result.problems.map((p) => p.reason)];
  };
  const cases = [
    ['{"a": {"defaultMessage": "Costs $5 or {amount, number}", "description": "x"}}', [[[undefined, ['number:amount']]], []]],
    ['{"a": {"description": "x", "defaultMessage": "{n, plural, one {# $file$} other {#}}"}}', [[[undefined, ['plural:n']]], []]],
    ['{"a": {\n  "defaultMessage" :\t"{n}"}, "b": {"defaultMessage": "{m"}}', [[[undefined, ['argument:n']], [undefined, []]], ['bad-message']]],
    // `message` is the value where both are given, and a browser extension's.
    ['{"a": {"defaultMessage": "{n}", "message": "$n$ {m}", "placeholders": {"n": {}}}}', [[[['n'], ['argument:n']]], []]],
    ['{"a": {"message": "$x$ {y}", "note": {"defaultMessage": "z"}, "placeholders": {"x": {}}}}', [[[['x'], ['argument:x']]], []]],
  ];
  for (const [text, expected] of cases) assert.deepEqual(read(text), expected, text);
});

test('compareCatalogs checks FormatJS defaultMessage files as ICU under auto', () => {
  const scan = (entries) =>
    scanCatalog(JSON.stringify(Object.fromEntries(Object.entries(entries).map(([k, v]) => [k, { defaultMessage: v, description: 'd' }]))), {
      placeholders: 'auto',
    });
  const base = scan({ price: 'Costs $5 or {amount}', files: '{n, plural, one {# file} other {# files}}' });
  const de = scan({ price: 'Kostet $5 oder {betrag}', files: '{n, plural, other {# Dateien}}' });
  assert.deepEqual(
    compareCatalogs(base, de, { locale: 'de' }).map((f) => [f.reason, f.key]),
    [['missing-placeholder', 'price'], ['unknown-placeholder', 'price'], ['missing-plural-form', 'files']],
  );
});

test('a messages.json entry declares its own placeholders, whatever the rest of the file', () => {
  const entry = (message, names) => `{"message": "${message}", "placeholders": {${names.map((n) => `"${n}": {"content": "$1"}`).join(', ')}}}`;
  const cases = [
    ['a byte order mark', `\ufeff{"a": ${entry('$x$', ['x'])}}`],
    ['a trailing comma', `{"a": ${entry('$x$', ['x'])},}`],
    ['a syntax fault in a later entry', `{"a": ${entry('$x$', ['x'])}, "b": {"message": "y" "placeholders": {"q": }}}`],
    ['an unclosed later entry', `{"a": ${entry('$x$', ['x'])}, "b": {"message": "y", "placeholders": {"x": {}`],
    ['another entry that is not an object', `{"a": ${entry('$x$', ['x'])}, "c": 1}`],
    ['a later entry of the same name', `{"a": ${entry('$x$', ['x'])}, "a": ${entry('$y$', ['y'])}}`],
    ['an escaped name and a second placeholders member', `{"a": {"placeholders": {"z": {}}, "message": "$x$", "placeholders": {"\\u0058": {}}}}`],
    ['a placeholders member deeper in the entry', `{"a": {"message": "$x$", "placeholders": {"x": {"example": {"placeholders": {"w": 1}}}}}}`],
  ];
  for (const [what, text] of cases) {
    const result = scanCatalog(text, { placeholders: 'auto', layout: 'messages' });
    const a = result.find((m) => m.key === 'a');
    assert.deepEqual(a.declared, ['x'], what);
    assert.deepEqual(a.placeholders.map((p) => p.name), ['x'], what);
    assert.deepEqual(result.problems.filter((p) => p.reason === 'bad-message'), [], what);
  }
  // The second of two entries of the same name keeps its own.
  const [, second] = scanCatalog(cases.find(([what]) => what.includes('same name'))[1], { placeholders: 'messages' });
  assert.deepEqual(second.declared, ['y']);
});

test('placeholders is one of the syntaxes', () => {
  assert.throws(() => scanCatalog('{}', { placeholders: 'fluent' }), { code: 'ERR_INVALID_ARG_VALUE' });
  assert.throws(() => scanCatalog('{}', { placeholders: true }), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.equal(scanCatalog('{"a": "{x}"}')[0].placeholders, undefined);
});

test('a message nested past any real depth is a bad-message, not a stack overflow', () => {
  let deep = 'x';
  for (let i = 0; i < 20000; i++) deep = `{a, select, other {${deep}}}`;
  const tags = `${'<b>'.repeat(20000)}x${'</b>'.repeat(20000)}`;
  for (const value of [deep, tags]) {
    const result = scanCatalog(JSON.stringify({ k: value }), { placeholders: 'icu' });
    assert.deepEqual(
      result.problems.map((p) => [p.reason, p.detail]),
      [['bad-message', 'nested too deeply']],
    );
  }
});
