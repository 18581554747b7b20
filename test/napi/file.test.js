'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { pathToFileURL } = require('node:url');
const vm = require('node:vm');
const { types } = require('node:util');
const { parseJson, parseJsonFile, scanCatalogFile, scanJsonFile } = require('../..');
const { addonPath, plain, tempDir, underSanitizer } = require('../support/common.js');

const dir = tempDir();
const write = (name, bytes) => {
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
};
const failure = (message) => ({ code: 'GenericFailure', message });

test('a file gives the same entries as its text; a relative path starts at the current directory', () => {
  const text = '{\n  "a": "x\\ty",\n  "é": "ü"\n}\n';
  const file = write('plain.json', text);
  assert.deepEqual(plain(parseJsonFile(file)), plain(parseJson(text)));
  assert.deepEqual(plain(parseJsonFile(path.relative(process.cwd(), file))), plain(parseJson(text)));
  assert.deepEqual(parseJsonFile(write('empty.json', '')), []);
});

test('a pipe, which has no size in its metadata, is read to its end', () => {
  const count = 20000;
  const text = `{${Array.from({ length: count }, (_, i) => `"k${i}":"v${i}"`).join(',\n')}}`;
  const source = write('piped.json', text);
  const script = `const r = require(${JSON.stringify(addonPath)}).parseJsonFile('/dev/stdin');
    process.stdout.write(JSON.stringify([r.length, r[r.length - 1].key, r[r.length - 1].line]));`;
  const child = spawnSync('sh', ['-c', 'cat "$1" | "$2" -e "$3"', 'sh', source, process.execPath, script], {
    encoding: 'utf8',
  });
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), [count, `k${count - 1}`, count]);
});

test('operating-system errors carry their description and number', () => {
  assert.throws(
    () => parseJsonFile(path.join(dir, 'missing.json')),
    failure('No such file or directory (os error 2)'),
  );
  assert.throws(() => parseJsonFile(dir), failure('Is a directory (os error 21)'));
  const locked = write('locked.json', '{}');
  fs.chmodSync(locked, 0);
  if (process.getuid?.() !== 0) {
    assert.throws(() => parseJsonFile(locked), failure('Permission denied (os error 13)'));
  }
});

test('a path with a NUL byte is refused before the file system sees it', () => {
  assert.throws(
    () => parseJsonFile(`${write('nul.json', '{}')}\0.txt`),
    failure('file name contained an unexpected NUL byte'),
  );
});

test('content that is not UTF-8 fails, wherever the bad bytes stand', () => {
  const catalogue = Buffer.from('{"a":"b"}\n');
  const invalid = {
    'lone continuation': [0x80],
    'overlong two-byte': [0xc0, 0x80],
    'overlong three-byte': [0xe0, 0x80, 0x80],
    'overlong four-byte': [0xf0, 0x80, 0x80, 0x80],
    surrogate: [0xed, 0xa0, 0x80],
    'above U+10FFFF': [0xf4, 0x90, 0x80, 0x80],
    'no such lead byte': [0xf5, 0x80, 0x80, 0x80],
    'truncated at the end': [0xe2, 0x82],
    'truncated by ASCII': [0xe2, 0x41, 0x41],
  };
  for (const [name, bytes] of Object.entries(invalid)) {
    for (const [where, content] of [
      ['after the catalogue', Buffer.concat([catalogue, Buffer.from(bytes)])],
      ['inside a value', Buffer.concat([Buffer.from('{"a":"'), Buffer.from(bytes), Buffer.from('"}')])],
    ]) {
      assert.throws(
        () => parseJsonFile(write('bad.json', content)),
        failure('stream did not contain valid UTF-8'),
        `${name} ${where}`,
      );
    }
  }
  // The edges of the valid ranges pass and decode as written.
  for (const text of ['\u0080', '\u07ff', '\u0800', '\ud7ff', '\ue000', '\uffff', '\u{10000}', '\u{10ffff}']) {
    const file = write('good.json', `{"k":"${text}${'a'.repeat(9)}${text}"}`);
    assert.equal(parseJsonFile(file)[0].value, `${text}${'a'.repeat(9)}${text}`);
  }
});

test('a file of the largest size read, where memory cannot hold it, fails with "out of memory"', (t) => {
  if (underSanitizer) {
    return t.skip('the sanitizer runtime maps more writable memory than the limit below');
  }
  // A sparse file of 4 GiB - 1 bytes, read under a 2.5 GiB data limit: its buffer
  // cannot be reserved.
  const huge = write('largest.json', '');
  try {
    fs.truncateSync(huge, 2 ** 32 - 1);
  } catch {
    return t.skip('this file system refuses a sparse file of 4 GiB');
  }
  const script = `try { require(${JSON.stringify(addonPath)}).parseJsonFile(process.argv[1]); }
    catch (e) { process.stdout.write(JSON.stringify({ code: e.code, message: e.message })); }`;
  const child = spawnSync(
    'sh',
    ['-c', 'ulimit -d 2621440 && exec "$0" -e "$1" "$2"', process.execPath, script, huge],
    { encoding: 'utf8' },
  );
  fs.rmSync(huge);
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), failure('out of memory'));
});

test('the path argument is checked like parseJson checks its text', () => {
  assert.throws(() => parseJsonFile(42), {
    code: 'StringExpected',
    message:
      'Failed to convert JavaScript value `Number 42 ` into native UTF-8 text `msgscan::napi::OwnedText`',
  });
});

test('scanCatalogFile reads a file named *.arb as ARB, whatever form its path is given in', () => {
  // Members that read as a flat catalogue unless the name says ARB.
  const text = '{"title": "Hi"}';
  const arb = write('app_en.arb', text);
  const spaced = write('app en.ARB', text);
  const json = write('app.arb.json', text);
  const bytesOf = (file) => new Uint8Array(Buffer.from(file));
  const cases = [
    ['a string', arb, 'arb'],
    ['a string, the suffix in capitals', spaced, 'arb'],
    ['a Buffer', Buffer.from(arb), 'arb'],
    ['a Uint8Array', bytesOf(arb), 'arb'],
    ['a Uint8Array of another realm', vm.runInNewContext('Uint8Array.from(bytes)', { bytes: [...Buffer.from(arb)] }), 'arb'],
    ['a URL', pathToFileURL(arb), 'arb'],
    ['a URL with the dot percent-encoded', new URL(`${pathToFileURL(dir).href}/app_en%2Earb`), 'arb'],
    ['a URL with a letter of the suffix percent-encoded', new URL(`${pathToFileURL(dir).href}/app_en.ar%62`), 'arb'],
    ['a URL with a space in the name', pathToFileURL(spaced), 'arb'],
    ['a name that ends otherwise', json, 'flat'],
    ['a URL that ends otherwise', pathToFileURL(json), 'flat'],
    ['a Uint8Array that ends otherwise', bytesOf(json), 'flat'],
  ];
  for (const [name, file, layout] of cases) {
    assert.equal(scanCatalogFile(file).layout, layout, name);
    assert.equal(scanCatalogFile(file, { layout: 'nested' }).layout, 'nested', name);
  }
});

test('a path of bytes is taken where util.types.isUint8Array says it is one, of any realm', () => {
  const file = write('bytes.json', '{"a":"b"}');
  const bytes = [...Buffer.from(file)];
  const other = vm.runInNewContext(`({
    Uint8Array: Uint8Array.from(bytes), Uint8ClampedArray: Uint8ClampedArray.from(bytes), DataView: new DataView(Uint8Array.from(bytes).buffer),
    'a claimed tag': { [Symbol.toStringTag]: 'Uint8Array', length: bytes.length },
  })`, { bytes });
  const own = Uint8Array.from(bytes);
  const revoked = Proxy.revocable(own, {});
  revoked.revoke();
  const paths = {
    ...Object.fromEntries(Object.entries(other).map(([name, value]) => [`another realm's ${name}`, value])),
    Buffer: Buffer.from(file),
    Uint8Array: own,
    subarray: Uint8Array.from([0x2f, ...bytes]).subarray(1),
    'a subclass': new (class Bytes extends Uint8Array {})(bytes),
    Uint8ClampedArray: Uint8ClampedArray.from(bytes),
    Int8Array: Int8Array.from(bytes),
    DataView: new DataView(own.buffer),
    'a DataView that claims the tag': Object.defineProperty(new DataView(own.buffer), Symbol.toStringTag, { value: 'Uint8Array' }),
    'a Proxy of one': new Proxy(own, {}),
    'a revoked Proxy of one': revoked.proxy,
    'an object made from its prototype': Object.create(Uint8Array.prototype),
  };
  for (const [name, path] of Object.entries(paths)) {
    if (types.isUint8Array(path)) assert.deepEqual(plain(scanJsonFile(path)), [{ key: 'a', value: 'b', line: 1, col: 6 }], name);
    else assert.throws(() => scanJsonFile(path), { code: 'ERR_INVALID_ARG_TYPE' }, name);
  }
  assert.ok(types.isUint8Array(other.Uint8Array) && !(other.Uint8Array instanceof Uint8Array));
});
