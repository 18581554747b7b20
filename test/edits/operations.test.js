'use strict';
// Each edit function on the formatting cases that matter (first, last and only member, nested
// creation, ARB metadata, placement by a base's order, CRLF, tabs, one line, no final
// newline), as the exact text it gives; then the refusals.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const msgscan = require('../..');

const { applyEdits } = msgscan;
const lines = (...rows) => rows.join('\n');
const run = (op, text, ...args) => applyEdits(text, msgscan[op](text, ...args));

function table(cases) {
  for (const [name, op, text, args, expected] of cases) {
    assert.equal(run(op, text, ...args), expected, name);
    // One entry of setMessages is setMessage (ARB metadata is setMessage's alone).
    if (op === 'setMessage' && args[2]?.metadata === undefined) {
      assert.equal(run('setMessages', text, [[args[0], args[1]]], args[2]), expected, `${name}, by setMessages`);
    }
  }
}

const NESTED = lines('{', '  "menu": {', '    "open": "Open",', '    "save": "Save"', '  },', '  "title": "App"', '}', '');
const ARB = lines(
  '{',
  '\t"@@locale": "en",',
  '\t"hello": "Hello {name}",',
  '\t"@hello": {',
  '\t\t"description": "Greeting"',
  '\t},',
  '\t"bye": "Bye"',
  '}',
);

test('setMessage: a value replaced, a message added with its objects, where order puts it', () => {
  table([
    ['a value, only its token', 'setMessage', NESTED, ['menu.save', 'Store'], NESTED.replace('"Save"', '"Store"')],
    [
      'last in its object',
      'setMessage',
      NESTED,
      ['menu.close', 'Close'],
      lines('{', '  "menu": {', '    "open": "Open",', '    "save": "Save",', '    "close": "Close"', '  },', '  "title": "App"', '}', ''),
    ],
    [
      'missing objects created, indented as the file',
      'setMessage',
      NESTED,
      [['help', 'about', 'title'], 'About'],
      lines('{', '  "menu": {', '    "open": "Open",', '    "save": "Save"', '  },', '  "title": "App",', '  "help": {', '    "about": {', '      "title": "About"', '    }', '  }', '}', ''),
    ],
    [
      'after its nearest preceding sibling in order',
      'setMessage',
      NESTED,
      ['menu.print', 'Print', { order: ['menu.open', 'menu.print', 'menu.save'] }],
      lines('{', '  "menu": {', '    "open": "Open",', '    "print": "Print",', '    "save": "Save"', '  },', '  "title": "App"', '}', ''),
    ],
    [
      'first when order has no preceding sibling',
      'setMessage',
      NESTED,
      ['menu.new', 'New', { order: ['menu.new', 'menu.open'] }],
      lines('{', '  "menu": {', '    "new": "New",', '    "open": "Open",', '    "save": "Save"', '  },', '  "title": "App"', '}', ''),
    ],
    ['into an empty object', 'setMessage', '{\n  "a": {}\n}', ['a.b', 'B', { layout: 'nested' }], '{\n  "a": {\n    "b": "B"\n  }\n}'],
    ['into an empty file', 'setMessage', '{}', ['a', 'A'], '{"a": "A"}'],
    ['a one-line file stays on one line', 'setMessage', '{"a":"A"}', [['b', 'c'], 'C', { layout: 'nested' }], '{"a":"A", "b":{"c":"C"}}'],
    ['CRLF and no final newline', 'setMessage', '{\r\n  "a": "A"\r\n}', ['b', 'B'], '{\r\n  "a": "A",\r\n  "b": "B"\r\n}'],
    ['tabs, non-ASCII escaped as the file does', 'setMessage', '{\n\t"a": "\\u00e9"\n}', ['b', 'ü'], '{\n\t"a": "\\u00e9",\n\t"b": "\\u00fc"\n}'],
    ['non-ASCII raw otherwise', 'setMessage', '{\n  "a": "é"\n}', ['b', 'ü\n'], '{\n  "a": "é",\n  "b": "ü\\n"\n}'],
    [
      'a messages entry, as its neighbours are written',
      'setMessage',
      '{\n  "ext": {"message": "Ext", "description": "d"}\n}',
      ['tab', 'Tab'],
      '{\n  "ext": {"message": "Ext", "description": "d"},\n  "tab": {"message": "Tab"}\n}',
    ],
    ['a messages entry\'s message', 'setMessage', '{"ext": {"message": "Ext", "description": "d"}}', ['ext', 'X'], '{"ext": {"message": "X", "description": "d"}}'],
    [
      'ARB: with its metadata, after the preceding sibling\'s metadata',
      'setMessage',
      ARB,
      ['wave', 'Wave', { order: ['hello', 'wave', 'bye'], metadata: { description: 'Hand' } }],
      ARB.replace('\t},\n', '\t},\n\t"wave": "Wave",\n\t"@wave": {\n\t\t"description": "Hand"\n\t},\n'),
    ],
    [
      'ARB: metadata replaced',
      'setMessage',
      ARB,
      ['hello', 'Hi {name}', { metadata: { description: 'Short' } }],
      ARB.replace('"Hello {name}"', '"Hi {name}"').replace('"Greeting"', '"Short"'),
    ],
    [
      'ARB: first after the settings',
      'setMessage',
      ARB,
      ['ahoy', 'Ahoy', { order: ['ahoy', 'hello'] }],
      ARB.replace('"en",\n', '"en",\n\t"ahoy": "Ahoy",\n'),
    ],
    ['flat: a separator is part of the name', 'setMessage', '{"a": "A"}', ['x.y', 'XY', { layout: 'flat' }], '{"a": "A", "x.y": "XY"}'],
  ]);
});

test('removeMessage: with its separator, its metadata and the objects it empties', () => {
  table([
    ['first', 'removeMessage', '{\n  "a": "A",\n  "b": "B"\n}\n', ['a'], '{\n  "b": "B"\n}\n'],
    ['last', 'removeMessage', '{\n  "a": "A",\n  "b": "B"\n}\n', ['b'], '{\n  "a": "A"\n}\n'],
    ['only', 'removeMessage', '{\n  "a": "A"\n}', ['a'], '{}'],
    ['middle, CRLF', 'removeMessage', '{\r\n  "a": "A",\r\n  "b": "B",\r\n  "c": "C"\r\n}', ['b'], '{\r\n  "a": "A",\r\n  "c": "C"\r\n}'],
    [
      'an emptied object goes',
      'removeMessage',
      '{\n  "x": {\n    "y": {\n      "z": "Z"\n    }\n  },\n  "t": "T"\n}',
      ['x.y.z', { layout: 'nested' }],
      '{\n  "t": "T"\n}',
    ],
    [
      'unless keepEmpty',
      'removeMessage',
      '{\n  "x": {\n    "z": "Z"\n  },\n  "t": "T"\n}',
      ['x.z', { layout: 'nested', keepEmpty: true }],
      '{\n  "x": {},\n  "t": "T"\n}',
    ],
    ['ARB: its metadata too', 'removeMessage', ARB, ['hello'], '{\n\t"@@locale": "en",\n\t"bye": "Bye"\n}'],
    ['a messages entry whole', 'removeMessage', '{"a": {"message": "A"}, "b": {"message": "B"}}', ['a'], '{"b": {"message": "B"}}'],
    ['a key it lacks: nothing', 'removeMessage', NESTED, ['menu.gone'], NESTED],
  ]);
});

test('renameMessage: in place within its object, moved to another, its value\'s text kept', () => {
  table([
    ['in place, escapes kept', 'renameMessage', '{\n  "a": "\\u0041\\n",\n  "b": "B"\n}', ['a', 'z'], '{\n  "z": "\\u0041\\n",\n  "b": "B"\n}'],
    ['in place, nested', 'renameMessage', NESTED, ['menu.open', 'menu.load'], NESTED.replace('"open"', '"load"')],
    [
      'moved: created where setMessage puts it, emptied objects gone',
      'renameMessage',
      '{\n  "old": {\n    "k": "K"\n  },\n  "t": "T"\n}',
      ['old.k', 'new.deep.k', { layout: 'nested' }],
      '{\n  "t": "T",\n  "new": {\n    "deep": {\n      "k": "K"\n    }\n  }\n}',
    ],
    [
      'moved up out of its only object, by order',
      'renameMessage',
      '{\n  "a": {\n    "b": "B"\n  },\n  "c": "C"\n}',
      ['a.b', 'b', { layout: 'nested', order: ['b', 'c'] }],
      '{\n  "b": "B",\n  "c": "C"\n}',
    ],
    ['ARB: its metadata follows', 'renameMessage', ARB, ['hello', 'greet'], ARB.replace('"hello"', '"greet"').replace('"@hello"', '"@greet"')],
    ['a messages entry', 'renameMessage', '{"a": {"message": "A"}}', ['a', 'b'], '{"b": {"message": "A"}}'],
  ]);
});

test('sortCatalog: every object by key, or a base\'s order; ARB metadata after its message', () => {
  table([
    [
      'nested, separators stay in their places',
      'sortCatalog',
      '{\n  "b": {\n    "y": "Y",\n    "x": "X"\n  },\n  "a": "A"\n}',
      [],
      '{\n  "a": "A",\n  "b": {\n    "x": "X",\n    "y": "Y"\n  }\n}',
    ],
    ['code-unit order', 'sortCatalog', '{"b": "1", "B": "2", "é": "3", "a": "4"}', [], '{"B": "2", "a": "4", "b": "1", "é": "3"}'],
    ['code-unit order past the BMP', 'sortCatalog', '{"\uffff": "1", "😀": "2", "Z": "3"}', [{ layout: 'flat' }], '{"Z": "3", "😀": "2", "\uffff": "1"}'],
    ['a name given twice keeps its members in text order', 'sortCatalog', '{"b": "1", "a": "x", "b": "2", "a": "y"}', [{ layout: 'nested' }], '{"a": "x", "a": "y", "b": "1", "b": "2"}'],
    ['a base\'s order, the rest after it by key', 'sortCatalog', '{"c": "C", "b": "B", "a": "A", "d": "D"}', [{ order: ['d', 'b'] }], '{"d": "D", "b": "B", "a": "A", "c": "C"}'],
    ['sorted already: no edits', 'sortCatalog', NESTED, [], NESTED],
    [
      'ARB',
      'sortCatalog',
      '{\n\t"b": "B",\n\t"@b": {},\n\t"@@locale": "en",\n\t"@a": {},\n\t"a": "A"\n}',
      [],
      '{\n\t"@@locale": "en",\n\t"a": "A",\n\t"@a": {},\n\t"b": "B",\n\t"@b": {}\n}',
    ],
    [
      'messages: the entries, not their insides',
      'sortCatalog',
      '{"b": {"message": "B", "description": "d"}, "a": {"message": "A"}}',
      [],
      '{"a": {"message": "A"}, "b": {"message": "B", "description": "d"}}',
    ],
  ]);
});

test('removeDuplicates: the overridden members go, the one JSON.parse reads stays', () => {
  table([
    ['first of two', 'removeDuplicates', '{\n  "a": "1",\n  "b": "B",\n  "a": "2"\n}', [], '{\n  "b": "B",\n  "a": "2"\n}'],
    ['adjacent at the end', 'removeDuplicates', '{"b": "B", "a": "1", "\\u0061": "2"}', [], '{"b": "B", "\\u0061": "2"}'],
    ['nested', 'removeDuplicates', '{"x": {"a": "1", "a": "2"}, "x": {"a": "3"}}', [{ layout: 'nested' }], '{"x": {"a": "3"}}'],
    ['none: no edits', 'removeDuplicates', NESTED, [], NESTED],
  ]);
});

test('refusals: syntax problems, ambiguous names, existing and missing keys, bad arguments', () => {
  const refusals = [
    [() => msgscan.setMessage('{"a": "A",}', 'b', 'B'), { code: 'ERR_MSGSCAN_SYNTAX', reason: 'skipped-text', line: 1, col: 10 }],
    [() => msgscan.sortCatalog('{"a": "A"'), { code: 'ERR_MSGSCAN_SYNTAX', reason: 'unexpected-end' }],
    [() => msgscan.removeMessage('["a"]', 'a'), { code: 'ERR_MSGSCAN_SYNTAX', reason: 'not-an-object' }],
    [() => msgscan.removeDuplicates('{"a": "\\x"}'), { code: 'ERR_MSGSCAN_SYNTAX', reason: 'bad-escape' }],
    [() => msgscan.renameMessage('{"a": "A", "a": "B"}', 'a', 'b'), { code: 'ERR_MSGSCAN_DUPLICATE_KEY', key: 'a' }],
    [() => msgscan.setMessage('{"a.b": "x", "a": {"b": "y"}}', 'c', 'C'), { code: 'ERR_MSGSCAN_DUPLICATE_KEY', reason: 'key-collision' }],
    [() => msgscan.renameMessage(NESTED, 'menu.open', 'menu.save'), { code: 'ERR_MSGSCAN_KEY_EXISTS', key: 'menu.save' }],
    [() => msgscan.renameMessage(NESTED, 'title', 'menu'), { code: 'ERR_MSGSCAN_KEY_EXISTS', key: 'menu' }],
    [() => msgscan.renameMessage(NESTED, 'menu.open', 'title.open'), { code: 'ERR_MSGSCAN_KEY_EXISTS', key: 'title.open' }],
    [() => msgscan.renameMessage('{"a": "A", "b": {}}', 'a', 'b', { layout: 'nested' }), { code: 'ERR_MSGSCAN_KEY_EXISTS' }],
    [() => msgscan.renameMessage('{"a": "A", "b": 5}', 'a', 'b', { layout: 'nested' }), { code: 'ERR_MSGSCAN_KEY_EXISTS' }],
    [() => msgscan.renameMessage(ARB, 'bye', 'hello'), { code: 'ERR_MSGSCAN_KEY_EXISTS' }],
    [() => msgscan.renameMessage(NESTED, 'menu.gone', 'x'), { code: 'ERR_MSGSCAN_KEY_MISSING', key: 'menu.gone' }],
    [() => msgscan.setMessage(NESTED, 'title.sub', 'S'), { code: 'ERR_MSGSCAN_NOT_AN_OBJECT' }],
    [() => msgscan.setMessage(NESTED, 'menu', 'M'), { code: 'ERR_MSGSCAN_NOT_A_MESSAGE' }],
    [() => msgscan.setMessage('{"l": ["a"]}', ['l', 1], 'b', { layout: 'nested' }), { code: 'ERR_MSGSCAN_NOT_AN_OBJECT' }],
    // An index that names no element would be written as a bare number, no JSON member name.
    [() => msgscan.setMessage('{"a": {"b": "x"}}', ['a', 3], 'y', { layout: 'nested' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage('{}', ['a', 0], 'y', { layout: 'nested' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessages('{"a": {}}', [[['a', 0], 'y']], { layout: 'nested' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage(NESTED, 'a', 5), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.setMessage(NESTED, 'a', 'x\uD800'), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.renameMessage(NESTED, 'title', ['\uDC00']), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage(5, 'a', 'A'), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.setMessage(NESTED, {}, 'A'), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.setMessage(NESTED, [], 'A'), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage('{}', ['a', 'b'], 'A', { layout: 'flat' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage(NESTED, 'a', 'A', { layout: 'yaml' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage(NESTED, 'a', 'A', { separator: '' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.setMessage(NESTED, 'a', 'A', { order: 'key' }), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.setMessage(ARB, 'a', 'A', { metadata: 'd' }), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.removeMessage(NESTED, 'a', { keepEmpty: 1 }), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.removeMessage(NESTED, 'a', null), { code: 'ERR_INVALID_ARG_TYPE' }],
    [() => msgscan.sortCatalog(NESTED, { order: 'value' }), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => msgscan.renameMessage(NESTED, 'menu', 'menu.sub'), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => applyEdits('abc', [{ offset: 1, length: 1, content: 'x' }, { offset: 0, length: 1, content: 'y' }]), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => applyEdits('abc', [{ offset: 2, length: 2, content: 'x' }]), { code: 'ERR_INVALID_ARG_VALUE' }],
    [() => applyEdits('abc', [{ offset: 0, length: 0 }]), { code: 'ERR_INVALID_ARG_TYPE' }],
  ];
  for (const [call, expected] of refusals) assert.throws(call, expected, call.toString());
});

test('a text nested deeper than the sort recurses is refused, and the other edits still run on it', () => {
  const depth = 100000;
  const deep = `{"t": "T", ${'"a": {'.repeat(depth)}"m": "M"${'}'.repeat(depth)}}`;
  assert.throws(() => msgscan.sortCatalog(deep, { layout: 'nested' }), { code: 'ERR_MSGSCAN_TOO_DEEP' });
  const path = [...Array(depth).fill('a'), 'm'];
  assert.equal(JSON.parse(run('setMessage', deep, path, 'N', { layout: 'nested' })).t, 'T');
  assert.equal(run('removeMessage', deep, path, { layout: 'nested' }), '{"t": "T"}');
});
