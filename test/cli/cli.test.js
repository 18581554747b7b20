'use strict';
// The msgscan command, run as a child process the way users run it.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { BIN, cliEnv, runCli, spawnCli } = require('../support/run-cli.js');
const { textPositions } = require('../support/text-positions.js');

const repoRoot = path.resolve(__dirname, '..', '..');
const FIXTURES = path.join(__dirname, 'fixtures');
// The real catalogues sit beside the repository in development and CI (MSGSCAN_CORPUS_DIR names
// them from elsewhere); without them their tests skip.
const CORPUS = process.env.MSGSCAN_CORPUS_DIR ?? path.resolve(repoRoot, '..', 'shared', 'corpus');
const noCorpus = !fs.existsSync(CORPUS) && 'no corpus beside the repository';
const USAGE =
  'usage: msgscan [--json | --format FORMAT] [--layout LAYOUT] [--key KEY | --duplicates | --compare BASE [--placeholders SYNTAX] [--untranslated]] FILE...';

// Colour is decided by the test that wants it, not by the caller's environment.
const plainEnv = cliEnv();
// The worker pool starts only for megabytes of catalogues; these make it start for any two files,
// or never.
const onPool = { env: { ...plainEnv, MSGSCAN_TEST_POOL_BYTES: '0' } };
const offPool = { env: { ...plainEnv, MSGSCAN_TEST_POOL_BYTES: String(Number.MAX_SAFE_INTEGER) } };

function msgscan(args, cwd = FIXTURES, spawnOptions = {}) {
  return runCli(args, { cwd, ...spawnOptions });
}

function lines(...rows) {
  return rows.map((row) => `${row}\n`).join('');
}

let tmp;
before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-cli-'));
});
after(() => fs.rmSync(tmp, { recursive: true, force: true }));

describe('listing', () => {
  // Keys and values are decoded, then shown with control characters and backslashes escaped.
  const text = [
    '{',
    '  "plain": "Hello",',
    '  "größe": "Größe",',
    '  "escaped\\tkey": "a\\tb",',
    '  "cr\\rkey\\n": "one\\ntwo\\r\\nthree",',
    '  "slash": "C:\\\\dir\\\\",',
    '  "quote\\"d": "say \\"hi\\"",',
    '  "controls": "bell\\u0007 del\\u007f nel\\u0085 nul\\u0000 esc\\u001b",',
    '  "back\\\\slash\\u0007": "x"',
    '}',
    '',
  ].join('\n');
  const expected = [
    { key: 'plain', value: 'Hello', line: 2, col: 12 },
    { key: 'größe', value: 'Größe', line: 3, col: 14 },
    { key: 'escaped\tkey', value: 'a\tb', line: 4, col: 19 },
    { key: 'cr\rkey\n', value: 'one\ntwo\r\nthree', line: 5, col: 16 },
    { key: 'slash', value: 'C:\\dir\\', line: 6, col: 12 },
    { key: 'quote"d', value: 'say "hi"', line: 7, col: 15 },
    { key: 'controls', value: 'bell\u0007 del\u007f nel\u0085 nul\u0000 esc\u001b', line: 8, col: 15 },
    { key: 'back\\slash\u0007', value: 'x', line: 9, col: 24 },
  ];
  let file;
  before(() => {
    file = path.join(tmp, 'escapes.json');
    fs.writeFileSync(file, text);
  });

  test('one line per entry, keys decoded, control characters and backslashes escaped', () => {
    const r = msgscan(['escapes.json'], tmp);
    assert.equal(r.stderr, '');
    assert.equal(r.status, 0);
    assert.equal(
      r.stdout,
      lines(
        'escapes.json:2:12\tplain\tHello',
        'escapes.json:3:14\tgröße\tGröße',
        'escapes.json:4:19\tescaped\\tkey\ta\\tb',
        'escapes.json:5:16\tcr\\rkey\\n\tone\\ntwo\\r\\nthree',
        'escapes.json:6:12\tslash\tC:\\\\dir\\\\',
        'escapes.json:7:15\tquote"d\tsay "hi"',
        'escapes.json:8:15\tcontrols\tbell\\u0007 del\\u007f nel\\u0085 nul\\u0000 esc\\u001b',
        'escapes.json:9:24\tback\\\\slash\\u0007\tx',
      ),
    );
  });

  test('--json gives the same entries unescaped, one element a line', () => {
    const r = msgscan(['--json', 'escapes.json'], tmp);
    assert.equal(r.status, 0);
    assert.equal(r.stderr, '');
    assert.deepEqual(JSON.parse(r.stdout), expected.map((e) => ({ file: 'escapes.json', ...e })));
    const rows = r.stdout.split('\n');
    assert.equal(rows.length, expected.length + 3); // "[", the elements, "]", and the final empty piece
    assert.deepEqual([rows[0], rows.at(-2), rows.at(-1)], ['[', ']', '']);
  });

  test('--json with no entries, or only unreadable files, is still one array', () => {
    fs.writeFileSync(path.join(tmp, 'empty.json'), '{}\n');
    assert.deepEqual(msgscan(['--json', 'empty.json'], tmp), { status: 0, signal: null, stdout: '[]\n', stderr: '' });
    const r = msgscan(['--json', 'nope.json'], tmp);
    assert.equal(r.status, 2);
    assert.equal(r.stdout, '[]\n');
  });

  test('several files in argument order', () => {
    const r = msgscan(['de.json', 'en.json']);
    assert.equal(r.stderr, lines('msgscan: de.json:4:3: duplicate key "title", first at 2:12'));
    assert.equal(r.status, 2);
    assert.equal(
      r.stdout,
      lines(
        'de.json:2:12\ttitle\tEinstellungen',
        'de.json:3:11\tsave\tSpeichern',
        'de.json:4:12\ttitle\tOptionen',
        'de.json:5:12\textra\tZusätzlich',
        'en.json:2:12\ttitle\tSettings',
        'en.json:3:11\tsave\tSave',
        'en.json:4:13\tcancel\tCancel',
        'en.json:5:14\tgröße\tSize',
      ),
    );
  });

  test('a real catalogue: every entry, at its value quote, with its JSON.parse value', { skip: noCorpus }, () => {
    const file = path.join(CORPUS, 'jellyfin-web', 'en-us.json');
    const source = fs.readFileSync(file, 'utf8');
    const members = JSON.parse(source);
    const count = Object.keys(members).length;

    const json = msgscan(['--json', file]);
    assert.equal(json.status, 0);
    const entries = JSON.parse(json.stdout);
    assert.equal(entries.length, count);
    const { offset } = textPositions(source);
    for (const e of entries) {
      assert.equal(e.file, file);
      assert.equal(e.value, members[e.key], e.key);
      assert.equal(source[offset(e.line, e.col)], '"', `${e.key} at ${e.line}:${e.col}`);
    }

    // The text form says the same, one line each, however the values are escaped.
    const text = msgscan([file]);
    assert.equal(text.status, 0);
    const rows = text.stdout.split('\n');
    assert.equal(rows.pop(), '');
    assert.equal(rows.length, count);
    const unescape = (s) => s.replace(/\\(u[0-9a-f]{4}|.)/g, (_, c) => (c.length > 1 ? String.fromCharCode(parseInt(c.slice(1), 16)) : { t: '\t', n: '\n', r: '\r', '\\': '\\' }[c]));
    rows.forEach((row, i) => {
      const fields = row.split('\t');
      const e = entries[i];
      assert.deepEqual(
        [fields[0], unescape(fields[1]), unescape(fields[2]), fields.length],
        [`${file}:${e.line}:${e.col}`, e.key, e.value, 3],
      );
    });
  });
});

describe('layouts', () => {
  // What each layout makes of a file, detected from its text (and an .arb name) or given.
  const cases = [
    { name: 'flat', file: 'flat.json', text: '{"a.b": "x", "c": "y"}', keys: ['a.b=x', 'c=y'] },
    { name: 'nested, with arrays', file: 'nested.json', text: '{"a": {"b": "x", "list": ["y", {"z": "w"}]}}', keys: ['a.b=x', 'a.list.0=y', 'a.list.1.z=w'] },
    {
      name: 'browser extension messages, placeholders left out',
      file: 'messages.json',
      text: '{"extName": {"message": "Tabs", "description": "Its name", "placeholders": {"n": {"content": "$1"}}}}',
      keys: ['extName=Tabs (Its name)'],
    },
    { name: 'FormatJS messages', file: 'formatjs.json', text: '{"app.hi": {"defaultMessage": "Hi", "description": "Greeting"}}', keys: ['app.hi=Hi (Greeting)'] },
    { name: 'ARB by @@locale', file: 'app_en.json', text: '{"@@locale": "en", "hi": "Hi"}', keys: ['hi=Hi'] },
    { name: 'ARB by metadata beside its message', file: 'app.json', text: '{"@hi": {"description": "Greeting"}, "hi": "Hi"}', keys: ['hi=Hi (Greeting)'] },
    // The same text in an .arb file is ARB, where an object is no message.
    { name: 'nested text in a .json file', file: 'plain.json', text: '{"a": "x", "b": {"c": "y"}}', keys: ['a=x', 'b.c=y'] },
    { name: 'the same in an .arb file', file: 'plain.arb', text: '{"a": "x", "b": {"c": "y"}}', keys: ['a=x'], problem: 'not-a-string' },
    { name: '--layout nested on messages', args: ['--layout', 'nested'], file: 'messages.json', text: '{"extName": {"message": "Tabs", "description": "Its name"}}', keys: ['extName.message=Tabs', 'extName.description=Its name'] },
    { name: '--layout flat on nested', args: ['--layout', 'flat'], file: 'nested.json', text: '{"a": {"b": "x"}, "c": "y"}', keys: ['c=y'], problem: 'not-a-string' },
  ];
  // A generated nested catalogue with escapes, unicode and arrays: the command shows what a walk
  // over JSON.parse gives, and a key taken from the text output finds its message again.
  test('nested: every message of a walk over JSON.parse, keys decoded; shown keys given back to --key', () => {
    let seed = 7;
    const random = (n) => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31;
      return seed % n;
    };
    const pieces = ['a', 'é', 'tab\t', 'quote"', 'back\\', 'nl\n', '😀', 'x.y', ' ', 'del\u007f'];
    const word = () => Array.from({ length: 1 + random(3) }, () => pieces[random(pieces.length)]).join('');
    const build = (depth) => {
      if (depth === 0 || random(3) === 0) return word();
      if (random(4) === 0) return Array.from({ length: 1 + random(3) }, () => build(depth - 1));
      const object = {};
      for (let i = 0; i < 1 + random(4); i++) object[`${word()}${i}`] = build(depth - 1);
      return object;
    };
    const catalogue = { top: build(5), more: build(4), list: [build(2), build(3)] };
    // Every non-ASCII character written as \u escapes, so that names are decoded, not just sliced.
    const text = JSON.stringify(catalogue, null, 2).replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
    fs.writeFileSync(path.join(tmp, 'generated.json'), text);
    const walked = [];
    const walk = (value, keyPath) => {
      if (typeof value === 'string') walked.push({ key: keyPath.join('.'), value });
      else for (const [name, inner] of Object.entries(value)) walk(inner, [...keyPath, Array.isArray(value) ? Number(name) : name]);
    };
    walk(JSON.parse(text), []);

    const r = msgscan(['--json', 'generated.json'], tmp);
    assert.deepEqual([r.status, r.stderr], [0, '']);
    const entries = JSON.parse(r.stdout);
    assert.deepEqual(entries.map(({ key, value }) => ({ key, value })), walked);
    const rows = msgscan(['generated.json'], tmp).stdout.split('\n').slice(0, -1);
    assert.equal(rows.length, walked.length);
    // Dotted names can make one key of two paths (a problem then): only keys of one message here.
    const once = walked.filter((m) => walked.filter((o) => o.key === m.key).length === 1);
    for (const row of rows.filter((_, i) => once.includes(walked[i])).slice(0, 12)) {
      const [where, shownKey] = row.split('\t');
      const found = msgscan(['--key', shownKey, 'generated.json'], tmp);
      assert.deepEqual([found.status, found.stdout.split('\t')[0]], [0, where], shownKey);
    }
  });

  for (const { name, args = [], file, text, keys, problem } of cases) {
    test(name, () => {
      fs.writeFileSync(path.join(tmp, file), text);
      const r = msgscan(['--json', ...args, file], tmp);
      const elements = JSON.parse(r.stdout);
      const shown = elements.filter((e) => e.problem === undefined).map((e) => `${e.key}=${e.value}${e.description === undefined ? '' : ` (${e.description})`}`);
      assert.deepEqual([r.status, shown, elements.filter((e) => e.problem !== undefined).map((e) => e.problem)], [problem ? 2 : 0, keys, problem ? [problem] : []]);
    });
  }
});

describe('--key', () => {
  // de.json repeats "title": a problem, so exit 2 wherever it is read.
  const repeated = 'msgscan: de.json:4:3: duplicate key "title", first at 2:12';
  const cases = [
    { args: ['--key', 'title', 'en.json', 'de.json'], status: 2, out: ['en.json:2:12\ttitle\tSettings', 'de.json:2:12\ttitle\tEinstellungen', 'de.json:4:12\ttitle\tOptionen'], err: [repeated] },
    { args: ['--key', 'cancel', 'de.json', 'en.json'], status: 2, out: ['en.json:4:13\tcancel\tCancel'], err: [repeated, 'msgscan: de.json: no key "cancel"'] },
    { args: ['--key', 'none', 'en.json'], status: 1, out: [], err: ['msgscan: en.json: no key "none"'] },
    { args: ['--key', 'größe', 'en.json'], status: 0, out: ['en.json:5:14\tgröße\tSize'], err: [] },
  ];
  for (const { args, status, out, err } of cases) {
    test(args.join(' '), () => {
      const r = msgscan(args);
      assert.equal(r.stderr, lines(...err));
      assert.equal(r.stdout, lines(...out));
      assert.equal(r.status, status);
    });
  }

  test('matches the decoded key; a key as the text output shows it matches too', () => {
    fs.writeFileSync(path.join(tmp, 'quoted.json'), '{"Ask AI \\"{{q}}\\"": "a", "tab\\tkey": "b", "C:\\\\dir": "c", "\\u00e9t\\u00e9": "d"}');
    const shown = msgscan(['quoted.json'], tmp).stdout.split('\n').filter(Boolean).map((row) => row.split('\t')[1]);
    assert.deepEqual(shown, ['Ask AI "{{q}}"', 'tab\\tkey', 'C:\\\\dir', 'été']);
    const values = ['a', 'b', 'c', 'd'];
    // Each key pasted back from the output finds its own message, and only it.
    shown.forEach((key, i) => {
      const r = msgscan(['--json', '--key', key, 'quoted.json'], tmp);
      assert.deepEqual([r.status, JSON.parse(r.stdout).map((e) => e.value)], [0, [values[i]]], key);
    });
    // A backslash before anything but t, n, r, \ and uXXXX is itself.
    assert.equal(msgscan(['--key', 'C:\\dir', 'quoted.json'], tmp).status, 0);
    // The key as written in the file, escapes and all, is not the key.
    assert.equal(msgscan(['--key', 'Ask AI \\"{{q}}\\"', 'quoted.json'], tmp).status, 1);
  });
});

describe('--duplicates', () => {
  test('every occurrence of a repeated key; exit 1', () => {
    const r = msgscan(['--duplicates', 'en.json', 'de.json']);
    assert.equal(r.stderr, '');
    assert.equal(r.stdout, lines('de.json:2:12\ttitle\tEinstellungen', 'de.json:4:12\ttitle\tOptionen'));
    assert.equal(r.status, 1);
  });

  test('grouped by key, in order of first occurrence', () => {
    fs.writeFileSync(path.join(tmp, 'dups.json'), '{"b":"1","a":"2","b":"3","c":"4","a":"5","b":"6"}');
    const r = msgscan(['--duplicates', 'dups.json'], tmp);
    assert.equal(r.status, 1);
    assert.equal(
      r.stdout,
      lines('dups.json:1:6\tb\t1', 'dups.json:1:22\tb\t3', 'dups.json:1:46\tb\t6', 'dups.json:1:14\ta\t2', 'dups.json:1:38\ta\t5'),
    );
  });

  test('at any depth; a repeated name that holds no message at its repetitions; other problems still exit 2', () => {
    fs.writeFileSync(path.join(tmp, 'deep.json'), '{"m": {"a": "1", "a": "2"}, "o": {"x": "3"}, "o": {"y": "4"}}');
    assert.deepEqual(msgscan(['--duplicates', 'deep.json'], tmp), {
      status: 1,
      signal: null,
      stdout: lines('deep.json:1:13\tm.a\t1', 'deep.json:1:23\tm.a\t2', 'deep.json:1:46\to\t(repeated name, no message)'),
      stderr: '',
    });
    assert.equal(msgscan(['--format', 'github', '--duplicates', 'deep.json'], tmp).stdout.split('\n')[2], '::error file=deep.json,line=1,col=46::duplicate key "o"');
    fs.writeFileSync(path.join(tmp, 'deep2.json'), '{"m": {"a": "1", "a": "2"}, "n": 5}');
    const r = msgscan(['--duplicates', 'deep2.json'], tmp);
    assert.deepEqual([r.status, r.stderr], [2, 'msgscan: deep2.json:1:34: value of "n" is a number, not a string\n']);
  });

  test('none: no output, exit 0', () => {
    assert.deepEqual(msgscan(['--duplicates', 'en.json']), { status: 0, signal: null, stdout: '', stderr: '' });
  });
});

describe('--compare', () => {
  test('keys missing on either side, at the translation\'s places (a missing one at its object\'s brace, beside the base\'s); exit 1 (2 for the repeated key)', () => {
    const r = msgscan(['--compare', 'en.json', 'de.json', 'en.json']);
    assert.equal(r.stderr, 'msgscan: de.json:4:3: duplicate key "title", first at 2:12\n');
    assert.equal(
      r.stdout,
      lines(
        'de.json:1:1\tcancel\terror missing-key: key "cancel" is missing (en.json:4:13)',
        'de.json:1:1\tgröße\terror missing-key: key "größe" is missing (en.json:5:14)',
        'de.json:5:12\textra\terror extra-key: key "extra" is not in the base',
      ),
    );
    assert.equal(r.status, 2);
  });

  test('--json gives every field of a finding, with both files; the base\'s problem first', () => {
    const r = msgscan(['--json', '--compare', 'de.json', 'en.json']);
    assert.equal(r.status, 2);
    const finding = (reason, key, line, col, message, more) => ({ file: 'en.json', reason, severity: 'error', key, line, col, ...more, message, baseFile: 'de.json' });
    assert.deepEqual(JSON.parse(r.stdout), [
      { file: 'de.json', line: 4, col: 3, problem: 'duplicate-key', key: 'title' },
      finding('missing-key', 'extra', 1, 1, 'key "extra" is missing', { baseLine: 5, baseCol: 12 }),
      finding('extra-key', 'cancel', 4, 13, 'key "cancel" is not in the base'),
      finding('extra-key', 'größe', 5, 14, 'key "größe" is not in the base'),
    ]);
  });

  test('same keys: no difference, exit 0; a repeated key is no difference, but a problem', () => {
    fs.writeFileSync(path.join(tmp, 'de2.json'), '{"extra":"x","title":"y","save":"z"}');
    assert.deepEqual(msgscan(['--compare', 'de2.json', 'de2.json'], tmp), { status: 0, signal: null, stdout: '', stderr: '' });
    const de = path.join(FIXTURES, 'de.json');
    assert.deepEqual(msgscan(['--compare', de, 'de2.json'], tmp), { status: 2, signal: null, stdout: '', stderr: `msgscan: ${de}:4:3: duplicate key "title", first at 2:12\n` });
  });

  describe('directories pair their catalogues by relative path', () => {
    before(() => {
      const files = {
        'en/common.json': '{"save":"Save","cancel":"Cancel"}',
        'en/nested/menu.json': '{"menu":{"open":"Open","close":"Close"}}',
        'en/only-en.json': '{"x":"y"}',
        'de/common.json': '{"save":"Speichern","cancel":"Abbrechen"}',
        'de/nested/menu.json': '{"menu":{"open":"Öffnen"}}',
        'de/only-de.json': '{"x":"y"}',
        'fr/common.json': '{"save":"Enregistrer"}',
      };
      for (const [name, text] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(tmp, 'pairs', name)), { recursive: true });
        fs.writeFileSync(path.join(tmp, 'pairs', name), text);
      }
      fs.cpSync(path.join(tmp, 'pairs', 'de'), path.join(tmp, 'pairs', 'it'), { recursive: true });
      fs.mkdirSync(path.join(tmp, 'pairs', 'empty'));
    });
    const forDe = (dir, shown) => [
      `pairs/${dir}/nested/menu.json:1:9\tmenu.close\terror missing-key: key "menu.close" is missing (pairs/en/nested/menu.json:1:32)`,
      `pairs/${dir}/only-de.json:1:1\tfile missing in pairs/en`,
      `pairs/en/only-en.json:1:1\tfile missing in ${shown ?? `pairs/${dir}`}`,
    ];

    // Seven files: the pairs are scanned on the worker pool, each with its own base.
    test('a key or a file missing on either side is a finding; the base directory among the FILEs is passed over', () => {
      const r = msgscan(['--compare', 'pairs/en', 'pairs/en', 'pairs/de', 'pairs/fr', 'pairs/it/'], tmp, onPool);
      assert.deepEqual(r, {
        status: 1,
        signal: null,
        stdout: lines(
          ...forDe('de'),
          'pairs/fr/common.json:1:1\tcancel\terror missing-key: key "cancel" is missing (pairs/en/common.json:1:25)',
          'pairs/en/nested/menu.json:1:1\tfile missing in pairs/fr',
          'pairs/en/only-en.json:1:1\tfile missing in pairs/fr',
          ...forDe('it', 'pairs/it/'), // a directory named as it was given
        ),
        stderr: '',
      });
      const json = JSON.parse(msgscan(['--json', '--compare', 'pairs/en', 'pairs/fr'], tmp).stdout);
      const missing = { line: 1, col: 1, missingIn: 'pairs/fr', reason: 'missing-file', severity: 'error', message: 'file missing in pairs/fr' };
      assert.deepEqual(json.slice(1), [
        { file: 'pairs/en/nested/menu.json', ...missing },
        { file: 'pairs/en/only-en.json', ...missing },
      ]);
      assert.equal(
        msgscan(['--format', 'github', '--compare', 'pairs/en', 'pairs/fr'], tmp).stdout.split('\n')[1],
        '::error file=pairs/en/nested/menu.json,line=1,col=1::file is missing in pairs/fr',
      );
    });

    test('a FILE that is not a directory, or one without catalogues, is an error; the others are still compared', () => {
      const r = msgscan(['--compare', 'pairs/en', 'pairs/de/common.json', 'pairs/empty', 'pairs/gone', 'pairs/de'], tmp);
      assert.deepEqual(r, {
        status: 2,
        signal: null,
        stdout: lines(...forDe('de')),
        stderr: lines(
          'msgscan: pairs/de/common.json: not a directory, as the --compare base is (ENOTDIR)',
          'msgscan: pairs/empty: no *.json or *.arb file below it',
          'msgscan: pairs/gone: no such file or directory (ENOENT)',
        ),
      });
    });
  });

  test('an unreadable base: its error, nothing compared, exit 2', () => {
    const r = msgscan(['--compare', 'missing.json', 'en.json']);
    assert.deepEqual(r, {
      status: 2,
      signal: null,
      stdout: '',
      stderr: 'msgscan: missing.json: no such file or directory (ENOENT)\n',
    });
  });
});

describe('errors and usage', () => {
  test('unreadable files are reported and the others still scanned; exit 2 wins over 1', () => {
    const latin1 = path.join(tmp, 'latin1.json');
    fs.writeFileSync(latin1, Buffer.from('{"k":"\xe9"}', 'latin1'));
    const r = msgscan(['--key', 'cancel', 'missing.json', 'en.json', latin1, 'de.json']);
    assert.equal(r.stdout, lines('en.json:4:13\tcancel\tCancel'));
    assert.equal(
      r.stderr,
      lines(
        'msgscan: missing.json: no such file or directory (ENOENT)',
        `msgscan: ${latin1}: The encoded data was not valid for encoding utf-8 (ERR_ENCODING_INVALID_ENCODED_DATA)`,
        'msgscan: de.json:4:3: duplicate key "title", first at 2:12',
        'msgscan: de.json: no key "cancel"',
      ),
    );
    assert.equal(r.status, 2);
  });

  const usageCases = [
    [],
    ['--json'],
    ['--bogus', 'en.json'],
    ['-x', 'en.json'],
    ['--key'],
    ['--json=yes', 'en.json'],
    ['--key', 'a', '--key', 'b', 'en.json'],
    ['--compare', 'en.json'],
    ['--key', 'a', '--duplicates', 'en.json'],
    ['--duplicates', '--compare', 'en.json', 'de.json'],
    ['--format', 'xml', 'en.json'],
    ['--json', '--format', 'github', 'en.json'],
    ['--format', 'github', '--format', 'text', 'en.json'],
  ];
  for (const args of usageCases) {
    test(`usage error: msgscan ${args.join(' ')}`, () => {
      const r = msgscan(args);
      assert.equal(r.stdout, '');
      assert.equal(r.status, 2);
      const err = r.stderr.split('\n');
      assert.deepEqual([err.length, err[0].startsWith('msgscan: '), err[1], err[2]], [3, true, USAGE, '']);
    });
  }

  test('a file named like an option after --', () => {
    fs.writeFileSync(path.join(tmp, '--json'), '{"k":"v"}');
    assert.deepEqual(msgscan(['--', '--json'], tmp), { status: 0, signal: null, stdout: '--json:1:6\tk\tv\n', stderr: '' });
  });

  test('--help and --version', () => {
    const help = msgscan(['--help']);
    assert.equal(help.status, 0);
    assert.ok(help.stdout.startsWith(`${USAGE}\n`));
    for (const option of ['--json', '--format FORMAT', '--layout LAYOUT', '--key KEY', '--duplicates', '--compare BASE', '--placeholders SYNTAX', '--untranslated', '--version']) assert.match(help.stdout, new RegExp(`\\n  [^\\n]*${option}`));
    assert.deepEqual(msgscan(['-h']), help);
    const { version } = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package.json'), 'utf8'));
    assert.deepEqual(msgscan(['--version']), { status: 0, signal: null, stdout: `${version}\n`, stderr: '' });
  });
});

describe('many files', { skip: noCorpus }, () => {
  // Biggest first, so that later files finish on other workers before it does.
  const corpusFiles = ['jellyfin-web/ta.json', 'uptime-kuma/en.json', 'rocket-chat-react-native/zh-CN.json', 'jellyfin-web/he.json', 'uptime-kuma/ar.json'].map((f) => path.join(CORPUS, f));
  const files = [...corpusFiles, 'de.json', 'missing.json', 'en.json', ...corpusFiles.slice(1, 3), 'de.json', 'en.json'];

  const modes = [[], ['--json'], ['--duplicates'], ['--key', 'title'], ['--compare', 'en.json']];
  for (const mode of modes) {
    test(`${['msgscan', ...mode].join(' ')} on ${files.length} files keeps argument order, on the worker pool or not`, () => {
      const one = files.map((f) => msgscan([...mode, f]));
      for (const [where, spawnOptions] of [['here', offPool], ['pool', onPool]]) {
        const all = msgscan([...mode, ...files], FIXTURES, spawnOptions);
        assert.equal(all.stderr, one.map((r) => r.stderr).join(''), where);
        assert.equal(all.status, Math.max(...one.map((r) => r.status)), where);
        if (mode[0] === '--json') assert.deepEqual(JSON.parse(all.stdout), one.flatMap((r) => JSON.parse(r.stdout)), where);
        else assert.equal(all.stdout, one.map((r) => r.stdout).join(''), where);
      }
    });
  }
});

describe('closed pipe', { skip: noCorpus }, () => {
  // The reader goes away after the first chunk, while msgscan has far more to write.
  function readFirstChunkAndClose(args) {
    return new Promise((resolve, reject) => {
      const child = spawnCli(args, { cwd: FIXTURES, stdio: ['ignore', 'pipe', 'pipe'], env: onPool.env });
      let first = null;
      let stderr = '';
      child.stderr.on('data', (d) => (stderr += d));
      child.stdout.once('data', (d) => {
        first = d.toString('utf8');
        child.stdout.destroy();
      });
      child.on('error', reject);
      child.on('close', (status, signal) => resolve({ status, signal, stderr, first }));
    });
  }

  const all = ['jellyfin-web', 'uptime-kuma', 'rocket-chat-react-native'].flatMap((dir) =>
    fs.readdirSync(path.join(CORPUS, dir)).map((f) => path.join(CORPUS, dir, f)),
  );
  const cases = [
    ['one large file', [path.join(CORPUS, 'jellyfin-web', 'ta.json')]],
    ['many files on the worker pool', all],
    ['--json on many files', ['--json', ...all]],
  ];
  for (const [name, args] of cases) {
    test(`${name}: ends quietly`, async () => {
      const r = await readFirstChunkAndClose(args);
      assert.ok(r.first.length > 0);
      assert.deepEqual({ status: r.status, signal: r.signal, stderr: r.stderr }, { status: 0, signal: null, stderr: '' });
    });
  }
});

describe('problems', () => {
  // One catalogue per kind of fault, and well-formed ones, each with what the command says of it:
  // every problem at its place, in words that name the fault.
  const cases = [
    { name: 'nested object', text: '{"a":"x","nested":{"b":"y"},"c":"z"}', at: [], out: ['1:6\ta\tx', '1:24\tnested.b\ty', '1:33\tc\tz'] },
    { name: 'number', text: '{"count": 5, "d": "e"}', at: ['1:11: value of "count" is a number, not a string'], out: ['1:19\td\te'] },
    { name: 'cut in a value', text: '{\n  "a": "b",\n  "c": "unfini', at: ['3:15: file ends inside a string'], out: ['2:8\ta\tb'] },
    { name: 'cut in an object', text: '{"a":{"b":"c"', at: ['1:14: file ends before the closing `}`'], out: ['1:11\ta.b\tc'] },
    { name: 'cut in an array', text: '{"a":["b",', at: ['1:11: file ends before the closing `]`'], out: ['1:7\ta.0\tb'] },
    { name: 'array', text: '["a", "b"]', at: ['1:1: a JSON array, not an object'], out: [] },
    { name: 'empty file', text: '', at: ['1:1: the file is empty: not a JSON object'], out: [] },
    { name: 'bad escape', text: '{"a":"b","c":"d\\x"}', at: ['1:16: invalid escape `\\x` (JSON has \\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)'], out: ['1:6\ta\tb'] },
    { name: 'raw line feed', text: '{"a":"one\ntwo"}', at: ['1:10: raw line feed in a string (write it as \\n)'], out: [] },
    { name: 'trailing comma', text: '{"a":"b",\n}', at: ['1:9: trailing comma before `}`'], out: ['1:6\ta\tb'] },
    { name: 'missing comma', text: '{"a":"b" "c":"d"}', at: ['1:10: missing comma before `"c"`'], out: ['1:6\ta\tb'] },
    { name: 'missing colon', text: '{"a" "b"}', at: ['1:6: missing `:` after the member name, found `"b"`'], out: [] },
    { name: 'name without quotes', text: '{a: "b"}', at: ['1:2: member name `a` not in double quotes'], out: [] },
    { name: 'not a value', text: '{"a": undefined}', at: ['1:7: `undefined` is not a JSON value (a string takes double quotes)'], out: [] },
    { name: 'comment', text: '{"a":"b"}\n// end\n', at: ['2:1: a comment: JSON has none'], out: ['1:6\ta\tb'] },
    { name: 'text after the object', text: '{"a":"b"} x', at: ['1:11: text after the catalogue\'s closing `}`: `x`'], out: ['1:6\ta\tb'] },
    { name: 'repeated key', text: '{"a":"b","a":"c"}', at: ['1:10: duplicate key "a", first at 1:6'], out: ['1:6\ta\tb', '1:14\ta\tc'] },
    { name: 'repeated key in depth', text: '{"m":{"a":"b","a":"c"}}', at: ['1:15: duplicate key "m.a", first at 1:11'], out: ['1:11\tm.a\tb', '1:19\tm.a\tc'] },
    {
      name: 'colliding keys',
      text: '{"a.b":"x","a":{"b":"y"}}',
      at: ['1:17: key "a.b" is already the key of the message at 1:8 (a dotted name and a nested path give the same key)'],
      out: ['1:8\ta.b\tx', '1:21\ta.b\ty'],
    },
    // Read as nested unless the layout is given: not every entry has a message.
    { name: 'messages.json entry without a message', args: ['--layout', 'messages'], text: '{"ext":{"message":"M"},"bad":{"description":"d"}}', at: ['1:24: entry "bad" has no "message" string'], out: ['1:19\text\tM'] },
    { name: 'ARB metadata without its message', text: '{"@@locale":"en","hi":"Hi","@bye":{"description":"x"}}', at: ['1:28: metadata "@bye" for a message "bye" that the file does not have'], out: ['1:23\thi\tHi'] },
    {
      name: 'several problems, all told in text order',
      text: '{"a":1,"b":"x","b":"y","c":true}',
      at: ['1:6: value of "a" is a number, not a string', '1:16: duplicate key "b", first at 1:12', '1:28: value of "c" is a boolean, not a string'],
      out: ['1:12\tb\tx', '1:20\tb\ty'],
    },
    { name: 'byte order mark and white space', text: '\ufeff \r\n{ "a" : "b" }\r\n', at: [], out: ['2:9\ta\tb'] },
    { name: 'empty object', text: '{}', at: [], out: [] },
  ];
  for (const { name, args = [], text, at, out } of cases) {
    test(`${name}: ${at.length === 0 ? 'none, exit 0' : at.join('; ')}`, () => {
      fs.writeFileSync(path.join(tmp, 'case.json'), text);
      const r = msgscan([...args, 'case.json'], tmp);
      assert.deepEqual(r, {
        status: at.length === 0 ? 0 : 2,
        signal: null,
        stdout: lines(...out.map((row) => `case.json:${row}`)),
        stderr: lines(...at.map((row) => `msgscan: case.json:${row}`)),
      });
    });
  }

  // The words come with the scan, from the text it read: a pipe, read once, is told of as a file is.
  test('a problem read from a pipe has its full words', () => {
    const r = runCli(['/dev/stdin'], { shell: `printf '{"a":"b",}' |` });
    assert.deepEqual([r.status, r.stdout, r.stderr], [2, '/dev/stdin:1:6\ta\tb\n', 'msgscan: /dev/stdin:1:9: trailing comma before `}`\n']);
  });

  test('in every mode: told once per file, entries still shown, exit 2 over 1', () => {
    fs.writeFileSync(path.join(tmp, 'comma.json'), '{"a":"x","b":"y",}');
    fs.writeFileSync(path.join(tmp, 'number.json'), '{"count": 5, "d": "e"}');
    const comma = 'msgscan: comma.json:1:17: trailing comma before `}`\n';
    const number = 'msgscan: number.json:1:11: value of "count" is a number, not a string\n';
    const differences = lines(
      'number.json:1:1\ta\terror missing-key: key "a" is missing (comma.json:1:6)',
      'number.json:1:1\tb\terror missing-key: key "b" is missing (comma.json:1:14)',
      'number.json:1:19\td\terror extra-key: key "d" is not in the base',
    );
    const modes = [
      [['--compare', 'comma.json', 'number.json'], differences, comma + number],
      // the base among the files is told once
      [['--compare', 'comma.json', 'comma.json', 'number.json'], differences, comma + number],
      [['--duplicates', 'number.json', 'comma.json'], '', number + comma],
      [['--key', 'a', 'number.json', 'comma.json'], 'comma.json:1:6\ta\tx\n', `${number}msgscan: number.json: no key "a"\n${comma}`],
    ];
    for (const [args, stdout, stderr] of modes) assert.deepEqual(msgscan(args, tmp), { status: 2, signal: null, stdout, stderr }, args.join(' '));

    const json = msgscan(['--json', '--compare', 'comma.json', 'number.json'], tmp);
    assert.equal(json.status, 2);
    assert.deepEqual(JSON.parse(json.stdout).slice(0, 2), [
      { file: 'comma.json', line: 1, col: 17, problem: 'skipped-text' },
      { file: 'number.json', line: 1, col: 11, problem: 'not-a-string', key: 'count' },
    ]);
  });
});

describe('directories', () => {
  let tree;
  before(() => {
    tree = path.join(tmp, 'tree');
    const files = {
      'b.json': '{"k":"b"}',
      'a-b.json': '{"k":"a-b"}',
      'a/z.json': '{"k":"a/z"}',
      'a/y.json': '{"k":"a/y"}',
      'a/notes.txt': 'not a catalogue',
      'c/d/e.json': '{"k":"c/d/e"}',
      'c/d/app_en.arb': '{"@@locale":"en","k":"c/d/arb"}',
      'c/.cache/x.json': '{"k":"hidden"}',
      '.git/x.json': '{"k":"hidden"}',
      'node_modules/pkg/x.json': '{"k":"dependency"}',
    };
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(tree, name)), { recursive: true });
      fs.writeFileSync(path.join(tree, name), text);
    }
  });

  test('every *.json and *.arb below, in sorted path order, node_modules and dot folders left out; arguments keep their order', () => {
    const r = msgscan(['tree/', 'en.json', 'tree/a'].map((f) => (f === 'en.json' ? path.join(FIXTURES, f) : f)), tmp);
    assert.equal(r.stderr, '');
    assert.equal(r.status, 0);
    const files = r.stdout.split('\n').filter(Boolean).map((row) => row.split(':')[0]);
    assert.deepEqual(files.filter((f, i) => f !== files[i - 1]), ['tree/a-b.json', 'tree/a/y.json', 'tree/a/z.json', 'tree/b.json', 'tree/c/d/app_en.arb', 'tree/c/d/e.json', path.join(FIXTURES, 'en.json'), 'tree/a/y.json', 'tree/a/z.json']);
    // On the worker pool the output is the same.
    assert.deepEqual(msgscan(['tree'], tmp, onPool).stdout, msgscan(['tree/a-b.json', 'tree/a/y.json', 'tree/a/z.json', 'tree/b.json', 'tree/c/d/app_en.arb', 'tree/c/d/e.json'], tmp).stdout);
  });

  test('a directory without a catalogue is an error, in every format; the other files are still read', () => {
    fs.mkdirSync(path.join(tree, 'none', 'deeper'), { recursive: true });
    fs.writeFileSync(path.join(tree, 'none', 'notes.txt'), 'not a catalogue');
    fs.mkdirSync(path.join(tree, 'none', '.hidden'));
    fs.writeFileSync(path.join(tree, 'none', '.hidden', 'x.json'), '{"k":"hidden"}');
    assert.deepEqual(msgscan(['tree/none', 'tree/b.json'], tmp), { status: 2, signal: null, stdout: 'tree/b.json:1:6\tk\tb\n', stderr: 'msgscan: tree/none: no *.json or *.arb file below it\n' });
    assert.equal(msgscan(['--format', 'github', 'tree/none'], tmp).stdout, '::error file=tree/none,line=1,col=1::no *.json or *.arb file below it\n');
    assert.deepEqual([msgscan(['--json', 'tree/none'], tmp).stdout, msgscan(['--compare', 'tree/b.json', 'tree/none'], tmp).status], ['[]\n', 2]);
  });
});

describe('--format github', () => {
  const github = (args) => msgscan(['--format', 'github', ...args]);

  test('each kind of finding as one ::error command at its place; nothing else printed', () => {
    fs.writeFileSync(path.join(tmp, 'cut.json'), '{"title": "Einstellungen", "save": "Speich');
    const cut = path.join(tmp, 'cut.json');
    const cases = [
      [
        ['--compare', 'en.json', 'de.json'],
        2,
        [
          '::error file=de.json,line=4,col=3::duplicate key "title", first at 2:12',
          '::error file=de.json,line=1,col=1::missing-key "cancel": key "cancel" is missing (en.json:4:13)',
          '::error file=de.json,line=1,col=1::missing-key "größe": key "größe" is missing (en.json:5:14)',
          '::error file=de.json,line=5,col=12::extra-key "extra": key "extra" is not in the base',
        ],
      ],
      [['--duplicates', 'en.json', 'de.json'], 1, ['::error file=de.json,line=2,col=12::duplicate key "title", also at 4:12', '::error file=de.json,line=4,col=12::duplicate key "title", also at 2:12']],
      [['--key', 'cancel', 'en.json', 'de.json'], 2, ['::error file=de.json,line=4,col=3::duplicate key "title", first at 2:12', '::error file=de.json,line=1,col=1::no key "cancel"']],
      [['en.json', cut], 2, [`::error file=${cut.replace(/:/g, '%3A')},line=1,col=43::file ends inside a string`]],
      [['missing.json', 'en.json'], 2, ['::error file=missing.json,line=1,col=1::no such file or directory (ENOENT)']],
      [['--compare', 'missing.json', 'en.json'], 2, ['::error file=missing.json,line=1,col=1::no such file or directory (ENOENT)']],
    ];
    for (const [args, status, out] of cases) assert.deepEqual(github(args), { status, signal: null, stdout: lines(...out), stderr: '' }, args.join(' '));
  });

  test('%, CR and LF escaped in messages, and : and , too in the file name', () => {
    const odd = path.join(tmp, 'odd,50%\n.json');
    fs.writeFileSync(odd, '{"100%":"x"}');
    const r = msgscan(['--format', 'github', '--compare', odd, path.join(FIXTURES, 'en.json')], tmp);
    const escaped = odd.replace(/%/g, '%25').replace(/\n/g, '%0A').replace(/:/g, '%3A').replace(/,/g, '%2C');
    const en = path.join(FIXTURES, 'en.json').replace(/:/g, '%3A').replace(/,/g, '%2C');
    assert.equal(r.stdout.split('\n')[0], `::error file=${en},line=1,col=1::missing-key "100%25": key "100%25" is missing (${odd.replace(/%/g, '%25').replace(/\n/g, '%0A')}:1:9)`);
    assert.equal(r.stdout.split('\n')[1], `::error file=${en},line=2,col=12::extra-key "title": key "title" is not in the base`);
  });
});

describe('colour', () => {
  const M = '\u001b[35m';
  const G = '\u001b[32m';
  const C = '\u001b[36m';
  const END = '\u001b[39m';
  const coloured = `${M}en.json${END}:${G}2:12${END}\t${C}title${END}\tSettings\n`;

  test('FORCE_COLOR turns it on for file, position and key, in text only; FORCE_COLOR=0 off', () => {
    const forced = { env: { ...plainEnv, FORCE_COLOR: '1' } };
    assert.equal(msgscan(['--key', 'title', 'en.json'], FIXTURES, forced).stdout, coloured);
    assert.equal(msgscan(['--key', 'title', 'en.json'], FIXTURES, { env: { ...plainEnv, FORCE_COLOR: '0' } }).stdout, 'en.json:2:12\ttitle\tSettings\n');
    assert.deepEqual(JSON.parse(msgscan(['--json', '--key', 'title', 'en.json'], FIXTURES, forced).stdout)[0].file, 'en.json');
    assert.equal(msgscan(['--format', 'github', 'missing.json'], FIXTURES, forced).stdout, '::error file=missing.json,line=1,col=1::no such file or directory (ENOENT)\n');
    fs.writeFileSync(path.join(tmp, 'cut2.json'), '{"a":"b"');
    assert.equal(msgscan(['cut2.json'], tmp, forced).stderr, `msgscan: ${M}cut2.json${END}:${G}1:9${END}: file ends before the closing \`}\`\n`);
  });

  // `script` gives the command a terminal of its own.
  const noScript = spawnSync('script', ['--version']).error && 'no script command';
  test('on a terminal by default, NO_COLOR off', { skip: noScript }, () => {
    const onTerminal = (env) =>
      spawnSync('script', ['-qec', `${JSON.stringify(process.execPath)} ${JSON.stringify(BIN)} --key title en.json`, '/dev/null'], {
        cwd: FIXTURES,
        encoding: 'utf8',
        env: { ...plainEnv, TERM: 'xterm-256color', ...env },
      }).stdout.replace(/\r\n/g, '\n');
    assert.equal(onTerminal({}), coloured);
    assert.equal(onTerminal({ NO_COLOR: '1' }), 'en.json:2:12\ttitle\tSettings\n');
  });
});

describe('faults of the command line', () => {
  test('standard error full or closed: the exit status is still that of the unreadable file', async () => {
    const full = fs.openSync('/dev/full', 'w');
    try {
      const r = msgscan(['missing.json', 'en.json'], FIXTURES, { stdio: ['ignore', 'pipe', full] });
      assert.deepEqual([r.status, r.stdout.split('\n').length], [2, 5]);
    } finally {
      fs.closeSync(full);
    }
    const closed = await new Promise((resolve, reject) => {
      const child = spawnCli(['missing.json', 'en.json'], { cwd: FIXTURES, stdio: ['ignore', 'ignore', 'pipe'] });
      child.stderr.destroy(); // before the child has started
      child.on('error', reject);
      child.on('close', (status, signal) => resolve({ status, signal }));
    });
    assert.deepEqual(closed, { status: 2, signal: null });
  });

  test('--json --compare with an unreadable base is still one array', () => {
    assert.deepEqual(msgscan(['--json', '--compare', 'missing.json', 'en.json']), {
      status: 2,
      signal: null,
      stdout: '[]\n',
      stderr: 'msgscan: missing.json: no such file or directory (ENOENT)\n',
    });
  });

  test('an entry too long to show is its file\'s error, and the run goes on, here and on the worker pool', () => {
    // 90 million raw DEL characters in a key (JSON, unlike the C0 controls): each is shown as
    // \u007f, six units, so its line would be longer than a string can be (about 2^29 units).
    const huge = path.join(tmp, 'huge.json');
    const bytes = Buffer.alloc(90e6 + 10, 0x7f);
    bytes.write('{"', 0);
    bytes.write('":"v"}', 90e6 + 2);
    fs.writeFileSync(huge, bytes.subarray(0, 90e6 + 8));
    try {
      const error = `msgscan: ${huge}: cannot show its entries: Invalid string length (RangeError)\n`;
      const here = msgscan([huge, 'en.json'], FIXTURES, offPool);
      assert.deepEqual([here.status, here.stderr, here.stdout.split('\n').length], [2, error, 5]);
      // (--json would show the key in 90 million units: JSON leaves DEL as it is.)
      const pool = msgscan([huge, 'en.json', 'en.json', 'en.json', 'en.json']);
      assert.deepEqual([pool.status, pool.stderr, pool.stdout.split('\n').length], [2, error, 17]);
    } finally {
      fs.rmSync(huge);
    }
  });

  test('with few file descriptors the files are scanned on the main thread', () => {
    const files = ['en.json', 'de.json', 'en.json', 'de.json', 'en.json', 'de.json'];
    const repeated = 'msgscan: de.json:4:3: duplicate key "title", first at 2:12\n';
    const r = msgscan(files, FIXTURES, { ...onPool, shell: 'ulimit -n 30 &&' });
    assert.deepEqual(r.stderr, repeated.repeat(3));
    assert.deepEqual([r.status, r.stdout], [2, msgscan(files).stdout]);
  });

  test('--help and --version on a full device: exit 2 with one line', () => {
    const full = fs.openSync('/dev/full', 'w');
    try {
      for (const arg of ['--help', '--version']) {
        const r = runCli([arg], { stdio: ['ignore', full, 'pipe'] });
        assert.deepEqual([r.status, r.stderr], [2, 'msgscan: cannot write the output: no space left on device (ENOSPC)\n'], arg);
      }
    } finally {
      fs.closeSync(full);
    }
  });
});

describe('writing the output', () => {
  // Output is written straight to the descriptor. A parent may hand over a pipe in non-blocking
  // mode (shared with its own), which refuses a write once full; nothing may be lost then, nor
  // come out of order. (A Node.js parent cannot make one: libuv gives a child blocking stdio.)
  const noPython = spawnSync('python3', ['--version']).error && 'no python3';
  const NON_BLOCKING = 'import os, sys; os.set_blocking(1, False); os.set_blocking(2, False); os.execvp(sys.argv[1], sys.argv[1:])';
  let files;
  before(() => {
    const { generate } = require('../support/generate.js');
    const big = path.join(tmp, 'nb-big.json');
    fs.writeFileSync(big, generate({ entries: 20000, seed: 7 }));
    // Every key given twice: a problem a key on standard error.
    const members = generate({ entries: 3000, seed: 8 }).split('\n').slice(1, -2).map((line) => line.replace(/,$/, ''));
    const dups = path.join(tmp, 'nb-dups.json');
    fs.writeFileSync(dups, `{\n${[...members, ...members].join(',\n')}\n}\n`);
    files = [big, dups];
  });

  // The reader starts only after the pipe has filled.
  const slowReader = (redirect) =>
    spawnSync('bash', ['-c', `python3 -c "$0" "$@" ${redirect} | { sleep 0.5; cat; }; exit "\${PIPESTATUS[0]}"`, NON_BLOCKING, process.execPath, BIN, ...files], {
      encoding: 'utf8',
      maxBuffer: 64 * 1024 * 1024,
      env: plainEnv,
    });

  test('through a non-blocking pipe that fills, every line comes, in order', { skip: noPython }, () => {
    const direct = msgscan(files, tmp);
    assert.equal(direct.status, 2);
    // Standard output, then standard error, on the slow pipe.
    for (const [redirect, stream] of [['2>/dev/null', 'stdout'], ['2>&1 >/dev/null', 'stderr']]) {
      const slow = slowReader(redirect);
      assert.deepEqual([slow.status, slow.stdout], [2, direct[stream]], stream);
    }
  });

  test('a character outside the BMP at the edge of a write is written whole', () => {
    // Values of a million and more UTF-16 units are written in runs; with either parity of the
    // text before them, one run ends between the halves of a surrogate pair unless it is kept whole.
    const value = '\u{1F600}'.repeat(600000);
    const file = path.join(tmp, 'astral.json');
    fs.writeFileSync(file, JSON.stringify({ a: value, bb: value }));
    const r = msgscan(['astral.json'], tmp);
    const col = Buffer.byteLength(`{"a":"${value}","bb":`) + 1;
    assert.deepEqual([r.status, r.stdout], [0, `astral.json:1:6\ta\t${value}\nastral.json:1:${col}\tbb\t${value}\n`]);
  });
});

describe('start-up', () => {
  // What a run loads is what it costs before its first file: a listing or a comparison written
  // to a pipe, a file or /dev/null makes no stream (node:net, node:tty and the stream modules come with
  // process.stdout and process.stderr), and a listing loads none of the checks.
  const loaded = (args, stdio) => {
    const hook = path.join(tmp, 'loaded-hook.js');
    const out = path.join(tmp, 'loaded.json');
    fs.writeFileSync(
      hook,
      `process.on('exit', () => require('node:fs').writeFileSync(${JSON.stringify(out)}, JSON.stringify({ builtin: process.moduleLoadList, files: Object.keys(require.cache) })));`,
    );
    const r = spawnSync(process.execPath, ['-r', hook, ...args], { cwd: FIXTURES, env: plainEnv, stdio });
    // a finding, a problem or an unreadable file: each is told (an empty script: nothing)
    assert.ok([1, 2].includes(r.status) || args[0] !== BIN, args.join(' '));
    const { builtin, files } = JSON.parse(fs.readFileSync(out, 'utf8'));
    return {
      streams: builtin.filter((name) => /^NativeModule (net|tty|stream)$/.test(name)),
      checks: files.filter((file) => /[/\\]lib[/\\](rules|compare\.js|config|placeholders)/.test(file)).map((file) => path.relative(repoRoot, file)),
    };
  };

  test('no stream for a pipe, a file or /dev/null; no check for a listing', () => {
    const toFile = fs.openSync(path.join(tmp, 'loaded-out.txt'), 'w');
    const toNull = fs.openSync('/dev/null', 'w');
    try {
      for (const stdio of [['ignore', 'pipe', 'pipe'], ['ignore', toFile, toFile], ['ignore', toNull, toNull]]) {
        // Some Node.js versions load a stream module into every process: only msgscan's own count.
        const { streams } = loaded(['-e', ''], stdio);
        const listing = loaded([BIN, '--key', 'nothing', 'en.json', 'missing.json'], stdio);
        assert.deepEqual(listing, { streams, checks: [] });
        const compared = loaded([BIN, '--compare', 'en.json', 'de.json', '--placeholders', 'none'], stdio);
        assert.deepEqual(compared.streams, streams);
        assert.ok(compared.checks.includes(path.join('lib', 'compare.js')));
      }
    } finally {
      fs.closeSync(toFile);
      fs.closeSync(toNull);
    }
  });
});
