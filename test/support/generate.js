'use strict';
// Deterministic message catalogues for the benchmarks, the tests and the drills.
//
// The same seed always gives the same bytes, and entry i does not depend on how many entries are
// asked for, so a small catalogue is a prefix (up to the closing brace) of a larger one.
//
// Shape: a pretty-printed flat object, 2-space indent, one entry a line, unique dotted keys of
// 10-50 bytes, values of 5-200 bytes as written between their quotes. Short values dominate, as
// in real catalogues (median near 30 bytes). About 15% of values are non-ASCII text (several
// scripts, some 4-byte characters), about 10% hold escapes (\n \" \\ \t \uXXXX and surrogate
// pairs), and some hold ICU-style placeholders with braces.
//
//   const { generate } = require('./test/support/generate.js');
//   const text = generate({ entries: 10000, crlf: false });
//
//   node test/support/generate.js --entries N | --bytes N [--crlf] [--seed S] [--out FILE] [--check]

const fs = require('fs');

const DEFAULT_SEED = 0x6d736773; // "msgs"
const KEY_MIN = 10;
const KEY_MAX = 50;
const VALUE_MIN = 5;
const VALUE_MAX = 200;
const NON_ASCII_SHARE = 0.15;
const ESCAPE_SHARE = 0.1;
const ICU_SHARE = 0.08;

// mulberry32: small, fast and good enough to make varied text; never Math.random.
function makeRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

const KEY_NAMESPACES = [
  'app', 'auth', 'billing', 'calendar', 'chat', 'common', 'dashboard', 'dialog', 'editor',
  'errors', 'files', 'forms', 'help', 'home', 'inbox', 'media', 'menu', 'notifications',
  'onboarding', 'orders', 'player', 'profile', 'reports', 'search', 'settings', 'share', 'shop',
  'status', 'sync', 'team', 'toolbar', 'user', 'validation', 'wizard',
];
const KEY_SECTIONS = [
  'account', 'actions', 'alerts', 'banner', 'buttons', 'card', 'checkout', 'columns', 'confirm',
  'details', 'download', 'empty', 'export', 'filters', 'footer', 'general', 'header', 'history',
  'import', 'labels', 'list', 'login', 'modal', 'network', 'options', 'pagination', 'password',
  'permissions', 'preview', 'privacy', 'queue', 'security', 'sidebar', 'storage', 'summary',
  'tabs', 'tooltip', 'upload', 'versions', 'welcome',
];
const KEY_ITEMS = [
  'add', 'apply', 'archive', 'back', 'cancel', 'change', 'clear', 'close', 'confirmDelete',
  'continue', 'copyLink', 'create', 'description', 'disable', 'done', 'edit', 'enable', 'error',
  'failed', 'finish', 'hint', 'info', 'learnMore', 'loading', 'message', 'more', 'name', 'next',
  'noResults', 'open', 'placeholder', 'previous', 'refresh', 'remove', 'rename', 'retry', 'save',
  'saved', 'select', 'send', 'showAll', 'skip', 'start', 'stop', 'submit', 'subtitle', 'success',
  'title', 'tryAgain', 'unknown', 'update', 'warning',
];
const KEY_LEAVES = ['short', 'long', 'aria', 'one', 'other', 'zero', 'plural', 'html', 'mobile'];

const ASCII_WORDS = (
  'the a to of and your this file files folder item items is are was will be can not could ' +
  'please try again later save changes settings account password user name email address ' +
  'message messages new open close delete remove add edit copy link share download upload ' +
  'failed success error warning loading done cancel continue back next select all none ' +
  'search results found no more than one other minutes hours days ago today yesterday ' +
  'connection server network offline online sync update version available required invalid ' +
  'value field permission denied access you have been signed in out team member members'
).split(' ');

// Each entry: words of one script; joined by spaces, and sometimes mixed with ASCII words.
const SCRIPT_WORDS = [
  'Сохранить изменения файл папка пользователь ошибка загрузка настройки готово'.split(' '),
  'Αποθήκευση αλλαγών αρχείο φάκελος χρήστης σφάλμα ρυθμίσεις έτοιμο'.split(' '),
  'حفظ التغييرات ملف مجلد المستخدم خطأ الإعدادات تم'.split(' '),
  'שמור שינויים קובץ תיקייה משתמש שגיאה הגדרות בוצע'.split(' '),
  '保存 更改 文件 文件夹 用户 错误 设置 完成 正在加载'.split(' '),
  'ファイル を 保存 しました フォルダー ユーザー エラー 設定 完了'.split(' '),
  '파일 저장 폴더 사용자 오류 설정 완료 불러오는 중'.split(' '),
  'फ़ाइल सहेजें फ़ोल्डर उपयोगकर्ता त्रुटि सेटिंग्स पूर्ण'.split(' '),
  'บันทึก ไฟล์ โฟลเดอร์ ผู้ใช้ ข้อผิดพลาด การตั้งค่า เสร็จสิ้น'.split(' '),
  'Enregistrer les modifications fichier dossier réussi échec déjà'.split(' '),
  'Änderungen speichern Datei Ordner Benutzer Fehler größer übermäßig'.split(' '),
];
// Four-byte characters: emoji and ideographs outside the Basic Multilingual Plane.
const FOUR_BYTE = ['😀', '🎉', '👍', '🚀', '📁', '✅', '𠀋', '𠮷', '𝒳', '🇩🇪'];

// Escape tokens as written in the JSON text.
const ESCAPES = [
  '\\n', '\\n\\n', '\\"quoted\\"', '\\\\', 'C:\\\\Users\\\\name', '\\t', '\\u00e9', '\\u00E9',
  '\\u2026', '\\u00a0', '\\u20AC', '\\uD83D\\uDE00', '\\ud83c\\udf89', '\\/',
];

const ICU_TOKENS = [
  '{count, plural, one {# file} other {# files}}',
  '{count, plural, =0 {no items} one {# item} other {# items}}',
  '{gender, select, male {he} female {she} other {they}}',
  '{name}', '{0}', '{user}', '{{count}}',
];

function utf8Length(s) {
  return Buffer.byteLength(s, 'utf8');
}

function makeKey(random, used) {
  for (let attempt = 0; ; ++attempt) {
    const parts = [random.pick(KEY_NAMESPACES), random.pick(KEY_SECTIONS), random.pick(KEY_ITEMS)];
    if (random.next() < 0.4) parts.push(random.pick(KEY_LEAVES));
    if (random.next() < 0.3) parts.splice(2, 0, random.pick(KEY_SECTIONS));
    let key = parts.join('.');
    // Past a few collisions the word space is crowded: a counter keeps keys unique.
    if (attempt >= 4) key += `_${used.size.toString(36)}`;
    while (key.length < KEY_MIN) key += `.${random.pick(KEY_LEAVES)}`;
    if (key.length > KEY_MAX || used.has(key)) continue;
    used.add(key);
    return key;
  }
}

// The required tokens, then others while they fit in `budget` bytes (raised to hold the required
// ones); the result is never shorter than VALUE_MIN.
function fillValue(random, budget, nextToken, required) {
  const needed = required.reduce((sum, token) => sum + utf8Length(token) + 1, 0);
  budget = Math.min(VALUE_MAX, Math.max(budget, needed));
  const pieces = [];
  let size = 0;
  const push = (token) => {
    const extra = utf8Length(token) + (pieces.length ? 1 : 0);
    if (size + extra > budget) return false;
    pieces.push(token);
    size += extra;
    return true;
  };
  for (const token of required) push(token);
  for (let misses = 0; misses < 3;) {
    if (!push(nextToken())) ++misses;
  }
  if (size < VALUE_MIN) {
    const tail = `${pieces.length ? pieces.pop() : ''}${'.'.repeat(VALUE_MIN - size)}`;
    pieces.push(tail);
  }
  // Required tokens go in front of the budget; shuffle them into the text a little.
  if (pieces.length > 1 && random.next() < 0.5) pieces.push(pieces.shift());
  return pieces.join(' ');
}

function makeValue(random) {
  // Cube of a uniform number: many short values, a few long ones, as in real catalogues.
  const r = random.next();
  const budget = VALUE_MIN + Math.floor((VALUE_MAX - VALUE_MIN + 1) * r * r * r);
  const kind = random.next();
  const required = [];
  let nextToken = () => random.pick(ASCII_WORDS);
  if (kind < NON_ASCII_SHARE) {
    const words = random.pick(SCRIPT_WORDS);
    nextToken = () => {
      const p = random.next();
      if (p < 0.06) return random.pick(FOUR_BYTE);
      if (p < 0.15) return random.pick(ASCII_WORDS);
      return random.pick(words);
    };
    required.push(random.pick(words));
    if (random.next() < 0.3) required.push(random.pick(FOUR_BYTE));
  } else if (kind < NON_ASCII_SHARE + ESCAPE_SHARE) {
    const count = 1 + random.int(3);
    for (let i = 0; i < count; ++i) required.push(random.pick(ESCAPES));
  }
  if (random.next() < ICU_SHARE) required.unshift(random.pick(ICU_TOKENS));
  return fillValue(random, budget, nextToken, required);
}

// Calls onLine(line) for each entry line (without its line end) until `more(count, bytes)` says
// stop; bytes counts the UTF-8 bytes written so far, line ends included.
function generateEntries(seed, eol, more, onLine) {
  const random = makeRandom(seed);
  const used = new Set();
  let count = 0;
  let bytes = 1 + eol.length; // "{" and its line end
  while (more(count, bytes)) {
    const line = `  "${makeKey(random, used)}": "${makeValue(random)}"`;
    onLine(line);
    bytes += utf8Length(line) + 1 + eol.length; // the comma (or, last, the brace's share)
    ++count;
  }
  return count;
}

// options: { entries } or { bytes } (aim: the first size at or above it), crlf, seed.
function generate(options = {}) {
  const { entries, bytes, crlf = false, seed = DEFAULT_SEED } = options;
  if (entries === undefined && bytes === undefined) throw new TypeError('entries or bytes needed');
  const eol = crlf ? '\r\n' : '\n';
  const more = entries !== undefined ? (count) => count < entries : (_, size) => size < bytes;
  const lines = [];
  generateEntries(seed, eol, more, (line) => lines.push(line));
  return lines.length === 0 ? `{${eol}}${eol}` : `{${eol}${lines.join(`,${eol}`)}${eol}}${eol}`;
}

// What a catalogue holds, measured on its text; used by --check.
function describe(text) {
  const members = Object.entries(JSON.parse(text));
  const lines = text.split('\n').slice(1, -2);
  const written = lines.map((line) => line.slice(line.indexOf('": "') + 4, line.lastIndexOf('"')));
  const share = (test) => written.filter(test).length / Math.max(written.length, 1);
  const range = (sizes) => sizes.reduce(([lo, hi], n) => [Math.min(lo, n), Math.max(hi, n)], [Infinity, 0]);
  return {
    bytes: utf8Length(text),
    entries: members.length,
    uniqueKeys: new Set(members.map(([key]) => key)).size,
    keyBytes: range(members.map(([key]) => utf8Length(key))),
    valueBytes: range(written.map(utf8Length)),
    nonAscii: share((v) => /[^\x00-\x7f]/.test(v)),
    fourByte: share((v) => /[\u{10000}-\u{10ffff}]/u.test(v)),
    escapes: share((v) => v.includes('\\')),
    surrogateEscapes: share((v) => /\\u[dD][89abAB]/.test(v)),
    icu: share((v) => v.includes('{')),
  };
}

function parseArgs(argv) {
  const args = { crlf: false, check: false };
  const number = (flag, s) => {
    const n = Number(s);
    if (!Number.isSafeInteger(n) || n < 0) throw new Error(`${flag} needs a whole number`);
    return n;
  };
  for (let i = 0; i < argv.length; ++i) {
    const flag = argv[i];
    if (flag === '--entries') args.entries = number(flag, argv[++i]);
    else if (flag === '--bytes') args.bytes = number(flag, argv[++i]);
    else if (flag === '--seed') args.seed = number(flag, argv[++i]);
    else if (flag === '--out') args.out = argv[++i];
    else if (flag === '--crlf') args.crlf = true;
    else if (flag === '--check') args.check = true;
    else throw new Error(`unknown argument ${flag}`);
  }
  if (args.entries === undefined && args.bytes === undefined) {
    throw new Error('usage: generate.js --entries N | --bytes N [--crlf] [--seed S] [--out FILE] [--check]');
  }
  return args;
}

function main() {
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`${error.message}\n`);
    process.exit(2);
  }
  const text = generate(args);
  if (args.out) fs.writeFileSync(args.out, text);
  else process.stdout.write(text);
  if (args.check) {
    const facts = describe(args.crlf ? text.replace(/\r\n/g, '\n') : text);
    process.stderr.write(`${JSON.stringify(facts)}\n`);
    const wanted = args.entries ?? facts.entries;
    const keysOk = facts.keyBytes[0] >= KEY_MIN && facts.keyBytes[1] <= KEY_MAX;
    const valuesOk = facts.valueBytes[0] >= VALUE_MIN && facts.valueBytes[1] <= VALUE_MAX;
    if (facts.entries !== wanted || facts.uniqueKeys !== wanted || !keysOk || !valuesOk) {
      process.stderr.write('generate.js: check failed\n');
      process.exit(1);
    }
  }
}

if (require.main === module) main();

module.exports = { generate, describe, makeRandom, makeValue, DEFAULT_SEED };
