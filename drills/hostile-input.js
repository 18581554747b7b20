#!/usr/bin/env node
'use strict';
// Hostile input through the JavaScript API: COUNT texts (default 100,000) from a seeded generator
// (test/support/hostile-texts.js) plus every prefix of a real catalogue, truncated at every byte.
// For each: nothing thrown, an array of this module's Message objects, well-formed strings, and
// every position at its value's opening quote, in text order, by the scanner's own line rule (line
// feeds inside values are not counted). Values that JSON.parse reads as well-formed text must
// agree with it; the entries of a prefix must be a prefix of the whole catalogue's.
// Then files that stop being UTF-8 in their very last bytes, and a directory.
// Then the same texts, as the module receives them, through the native fuzz targets' checks
// (scripts/fuzz.sh --replay), unless --no-native.
//
//   node drills/hostile-input.js [--count N] [--seed S] [--catalogue FILE] [--no-native]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { hostileTexts } = require('../test/support/hostile-texts.js');

const root = path.resolve(__dirname, '..');
const { values: options } = parseArgs({
  options: {
    count: { type: 'string', default: '100000' },
    seed: { type: 'string', default: '20261220' },
    catalogue: {
      type: 'string',
      default: path.join(root, '..', 'shared', 'corpus', 'rocket-chat-react-native', 'zh-CN.json'),
    },
    'no-native': { type: 'boolean', default: false },
  },
});
const msgscan = require(root);
const { Message, parseJson, parseJsonFile } = msgscan;

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const LINE_FEED = 0x0a;

class Finding extends Error {}

// Checks one result against its text; returns the index of each value's closing quote.
function checkResult(text, messages) {
  if (!Array.isArray(messages)) throw new Finding('not an array');
  const bytes = Buffer.from(text, 'utf8'); // what the module scanned
  const lineFeeds = [];
  for (let i = bytes.indexOf(LINE_FEED); i !== -1; i = bytes.indexOf(LINE_FEED, i + 1)) lineFeeds.push(i);
  // Line feeds the scanner counts: those outside the values found so far. `counted` holds those
  // before the last value's closing quote; every line feed after it counts until the next value.
  const counted = [];
  let next = 0; // first line feed past the last value
  const countedAt = (k) => (k < counted.length ? counted[k] : lineFeeds[next + k - counted.length]);
  const countedTotal = () => counted.length + lineFeeds.length - next;
  let previous = -1;
  const closes = [];
  messages.forEach((m, i) => {
    const where = `entry ${i}`;
    if (Object.getPrototypeOf(m) !== Message.prototype) throw new Finding(`${where} is not a Message`);
    const { key, value, line, col } = m;
    if (typeof key !== 'string' || !key.isWellFormed()) throw new Finding(`${where}: bad key`);
    if (typeof value !== 'string' || !value.isWellFormed()) throw new Finding(`${where}: bad value`);
    if (!Number.isInteger(line) || !Number.isInteger(col) || line < 1 || col < 1) {
      throw new Finding(`${where}: position ${line}:${col}`);
    }
    if (line > countedTotal() + 1) throw new Finding(`${where}: line ${line} of ${countedTotal() + 1}`);
    const lineStart = line === 1 ? 0 : countedAt(line - 2) + 1;
    const at = lineStart + col - 1;
    if (at >= bytes.length || (line <= countedTotal() && at >= countedAt(line - 1))) {
      throw new Finding(`${where}: column ${col} is past its line ${line}`);
    }
    if (bytes[at] !== QUOTE) throw new Finding(`${where}: ${line}:${col} is not a quote`);
    if (at <= previous) throw new Finding(`${where}: not in text order`);
    // The closing quote: the first one not preceded by an odd run of backslashes.
    let close = at + 1;
    for (let run = 0; close < bytes.length; close++) {
      if (bytes[close] === QUOTE && run % 2 === 0) break;
      run = bytes[close] === BACKSLASH ? run + 1 : 0;
    }
    if (close >= bytes.length) throw new Finding(`${where}: its value is not closed`);
    previous = close;
    closes.push(close);
    const raw = bytes.subarray(at + 1, close);
    const firstBackslash = raw.indexOf(BACKSLASH);
    if (firstBackslash !== -1 && raw.indexOf(LINE_FEED, firstBackslash) !== -1) {
      throw new Finding(`${where}: a line feed after a backslash, yet the entry was read`);
    }
    let reference;
    try {
      reference = JSON.parse(`"${raw.toString('utf8')}"`);
    } catch {
      reference = undefined; // not JSON string content (the scanner reads more than JSON)
    }
    if (typeof reference === 'string' && reference.isWellFormed() && reference !== value) {
      throw new Finding(`${where}: value ${JSON.stringify(value)}, JSON.parse gives ${JSON.stringify(reference)}`);
    }
    while (next < lineFeeds.length && lineFeeds[next] < at) counted.push(lineFeeds[next++]);
    while (next < lineFeeds.length && lineFeeds[next] < close) next++;
  });
  return closes;
}

function parse(text, label) {
  try {
    return parseJson(text);
  } catch (error) {
    throw new Finding(`${label}: threw ${error && error.message}`);
  }
}

// The result and the closing quotes of its values.
function runText(text, label) {
  const messages = parse(text, label);
  try {
    return { messages, closes: checkResult(text, messages) };
  } catch (error) {
    if (error instanceof Finding) error.message = `${label}: ${error.message}`;
    throw error;
  }
}

function plain(messages) {
  return messages.map(({ key, value, line, col }) => `${line}:${col}:${key}=${value}`);
}

function expectFileFailure(file, message, what) {
  let error;
  try {
    parseJsonFile(file);
  } catch (e) {
    error = e;
  }
  if (!error || error.code !== 'GenericFailure' || error.message !== message) {
    throw new Finding(`${what}: ${error ? `${error.code} ${error.message}` : 'no error'}`);
  }
}

function fileDrill(dir) {
  const catalogue = Buffer.from('{\n  "a": "b",\n  "c": "d"\n}\n');
  const endings = {
    'lone continuation byte': [0x80],
    'no such byte': [0xff],
    'two-byte character cut': [0xc3],
    'three-byte character cut after 1': [0xe4],
    'three-byte character cut after 2': [0xe4, 0xb8],
    'four-byte character cut after 3': [0xf0, 0x9f, 0x98],
    'overlong encoding': [0xc0, 0xaf],
    'encoded surrogate': [0xed, 0xa0, 0x80],
  };
  for (const [name, tail] of Object.entries(endings)) {
    const file = path.join(dir, 'bad-end.json');
    fs.writeFileSync(file, Buffer.concat([catalogue, Buffer.from(tail)]));
    expectFileFailure(file, 'stream did not contain valid UTF-8', `a file ending in ${name}`);
  }
  // A four-byte character as the very last bytes is valid.
  const last = path.join(dir, 'good-end.json');
  fs.writeFileSync(last, Buffer.concat([catalogue, Buffer.from('😀')]));
  if (parseJsonFile(last).length !== 2) throw new Finding('a file ending in a whole four-byte character');
  expectFileFailure(dir, 'Is a directory (os error 21)', 'a directory');
  return Object.keys(endings).length + 2;
}

function main() {
  const started = process.hrtime.bigint();
  const full = fs.readFileSync(options.catalogue);
  const generatedCount = Math.max(0, Number(options.count) - (full.length + 1));
  // The texts as the module receives them, for the native checks.
  const native = !options['no-native'];
  const packPath = path.join(root, 'build', 'hostile', 'texts.pack');
  if (native) fs.mkdirSync(path.dirname(packPath), { recursive: true });
  const pack = native ? fs.openSync(packPath, 'w') : null;

  const byKind = new Map();
  for (const { kind, text } of hostileTexts({ count: generatedCount, seed: Number(options.seed) })) {
    const tally = byKind.get(kind) ?? { texts: 0, withEntries: 0, entries: 0 };
    const label = `${kind} #${tally.texts}: ${JSON.stringify(text.length > 300 ? `${text.slice(0, 300)}...` : text)}`;
    const { messages } = runText(text, label);
    tally.texts++;
    tally.entries += messages.length;
    if (messages.length > 0) tally.withEntries++;
    byKind.set(kind, tally);
    if (pack !== null) {
      const bytes = Buffer.from(text, 'utf8');
      const length = Buffer.alloc(4);
      length.writeUInt32LE(bytes.length);
      fs.writeSync(pack, length);
      fs.writeSync(pack, bytes);
    }
  }
  if (pack !== null) fs.closeSync(pack);

  // Every prefix of a real catalogue: the entries read are those of the whole text (checked in
  // full above), up to where it was cut, and none whose value the cut has closed off.
  const checkedWhole = runText(full.toString('utf8'), 'the whole catalogue');
  const whole = plain(checkedWhole.messages);
  let prefixEntries = 0;
  for (let size = 0; size <= full.length; size++) {
    const label = `prefix of ${size} bytes`;
    const got = plain(parse(full.subarray(0, size).toString('utf8'), label));
    const differs = got.findIndex((entry, i) => entry !== whole[i]);
    if (differs !== -1) throw new Finding(`${label}: entry ${differs} is ${got[differs]}, not ${whole[differs]}`);
    if (got.length > 0 && checkedWhole.closes[got.length - 1] >= size) {
      throw new Finding(`${label}: entry ${got.length - 1} ends past the cut`);
    }
    prefixEntries += got.length;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-hostile-'));
  const files = fileDrill(dir);
  fs.rmSync(dir, { recursive: true });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;

  console.log(`hostile: ${generatedCount + full.length + 1} texts through parseJson in ${seconds.toFixed(1)} s, nothing thrown, every result sane`);
  for (const [kind, t] of byKind) {
    console.log(`  ${kind.padEnd(18)} ${String(t.texts).padStart(6)} texts, ${String(t.withEntries).padStart(6)} with entries, ${t.entries} entries`);
  }
  console.log(`  ${'prefixes'.padEnd(18)} ${String(full.length + 1).padStart(6)} texts (every cut of ${path.basename(options.catalogue)}, ${whole.length} entries whole), ${prefixEntries} entries, each a prefix of the whole`);
  console.log(`  files: ${files} cases (cut or invalid UTF-8 in the last bytes, a whole last character, a directory)`);

  if (native) {
    const replay = spawnSync('bash', [path.join(root, 'scripts', 'fuzz.sh'), '--replay', packPath, '--prefixes', options.catalogue], {
      stdio: 'inherit',
    });
    if (replay.status !== 0) {
      console.error('hostile: FAILED in the native checks');
      process.exit(1);
    }
  }
  console.log('hostile: passed');
}

try {
  main();
} catch (error) {
  console.error(`hostile: FAILED: ${error instanceof Finding ? error.message : error.stack}`);
  process.exit(1);
}
