'use strict';
// msgscan fix: edits across locales that keep each file's formatting (lib/edits), all or
// nothing. Every file's new text is made and checked before any is written: re-scanned, it must
// give exactly the intended messages (else nothing is written and the error names the file); a
// --rename whose NEW a file already has is refused naming that file. Then each changed file is
// written atomically (atomic_write.js), so an interrupted run leaves every file old or new.
// --check and --dry-run write nothing and print a unified diff of what would change.

const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { Output, warn } = require('./output.js');
const { expandArguments, isDirectory } = require('../node/walk.js');
const { writeFileAtomic } = require('./atomic_write.js');

const USAGE =
  'usage: msgscan fix [--base BASE] [--layout LAYOUT] [--sort [--order key|base]] [--add-missing [--empty]] [--remove-extra] [--dedupe] [--rename OLD NEW] [--check | --dry-run] [FILE...]';

const HELP = `${USAGE}

Edits catalogues in place, keeping each file's formatting: only the members
that change are rewritten. BASE and FILE are as for --compare (a BASE
directory pairs with FILE directories by the paths below each); BASE is fixed
too by --rename, --sort and --dedupe.
  --sort            sort every object's members by key (--order base: the
                    base's order, keys it lacks after them by key)
  --add-missing     add each key of BASE that a FILE lacks, with BASE's value
                    (--empty: an empty string), where BASE's order puts it
  --remove-extra    remove each key of a FILE that BASE lacks
  --dedupe          remove members that a later member of the same name overrides
  --rename OLD NEW  rename OLD in BASE and every FILE; refused, changing no
                    file, when a file has NEW or no file has OLD
  --check           change nothing, print a unified diff; exit 1 when
                    anything would change
  --dry-run         the same, exit 0
Every new text is scanned again before anything is written, then each file is
replaced at once (a temporary file renamed over it, its mode kept).
  --layout LAYOUT   auto (the default: as BASE is read), flat, nested, messages
                    or arb
Exit status: 0 done; 1 --check found changes; 2 bad usage, a file that cannot
be read or edited (no file is changed), or one that cannot be written (it and
the files after it are unchanged).
`;

const OPTIONS = {
  help: { type: 'boolean', short: 'h' },
  base: { type: 'string' },
  layout: { type: 'string' },
  sort: { type: 'boolean' },
  order: { type: 'string' },
  'add-missing': { type: 'boolean' },
  empty: { type: 'boolean' },
  'remove-extra': { type: 'boolean' },
  dedupe: { type: 'boolean' },
  check: { type: 'boolean' },
  'dry-run': { type: 'boolean' },
};

const { LAYOUT_NAMES: LAYOUTS } = require('../layouts.js');
const CONTEXT = 3;

class UsageError extends Error {}
class FixError extends Error {}

function readCommand(args) {
  // --rename takes two values, which parseArgs cannot give: they are taken out first.
  const rest = [];
  let rename;
  for (let k = 0; k < args.length; k++) {
    if (args[k] === '--') {
      rest.push(...args.slice(k));
      break;
    }
    if (args[k] !== '--rename') {
      rest.push(args[k]);
      continue;
    }
    if (rename !== undefined) throw new UsageError('--rename given more than once');
    if (k + 2 >= args.length) throw new UsageError('--rename needs OLD and NEW');
    rename = { from: args[k + 1], to: args[k + 2] };
    k += 2;
  }
  let parsed;
  try {
    parsed = parseArgs({ args: rest, options: OPTIONS, allowPositionals: true, strict: true });
  } catch (err) {
    throw new UsageError(err.message.split('. ')[0]);
  }
  const { values, positionals } = parsed;
  if (values.help) return { help: true };
  const layout = values.layout ?? 'auto';
  if (!LAYOUTS.includes(layout)) throw new UsageError(`--layout must be one of ${LAYOUTS.join(', ')}, not '${layout}'`);
  const order = values.order ?? 'key';
  if (order !== 'key' && order !== 'base') throw new UsageError(`--order must be key or base, not '${order}'`);
  if (values.order !== undefined && !values.sort) throw new UsageError('--order needs --sort');
  if (values.empty && !values['add-missing']) throw new UsageError('--empty needs --add-missing');
  if (values.check && values['dry-run']) throw new UsageError('--check and --dry-run cannot be combined');
  const operations = {
    dedupe: values.dedupe === true,
    rename,
    removeExtra: values['remove-extra'] === true,
    addMissing: values['add-missing'] === true,
    empty: values.empty === true,
    sort: values.sort === true,
    orderBase: order === 'base',
  };
  if (!operations.dedupe && !rename && !operations.removeExtra && !operations.addMissing && !operations.sort) {
    throw new UsageError('no operation given (--sort, --add-missing, --remove-extra, --dedupe, --rename)');
  }
  for (const [needed, name] of [
    [operations.removeExtra, '--remove-extra'],
    [operations.addMissing, '--add-missing'],
    [operations.orderBase, '--order base'],
  ]) {
    if (needed && values.base === undefined) throw new UsageError(`${name} needs --base`);
  }
  if (positionals.length === 0 && values.base === undefined) throw new UsageError('no FILE given');
  return { base: values.base, files: positionals, layout, operations, check: values.check === true, dryRun: values['dry-run'] === true };
}

/** Runs `msgscan fix` with the arguments after `fix`; resolves to the exit status. */
async function fix(args) {
  let command;
  try {
    command = readCommand(args);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    warn(`msgscan fix: ${err.message}\n${USAGE}\n`);
    return 2;
  }
  if (command.help) {
    const out = new Output();
    await out.write(HELP);
    return out.finish();
  }
  let changes;
  try {
    changes = planChanges(command);
  } catch (err) {
    if (!(err instanceof FixError)) throw err;
    warn(`msgscan fix: ${err.message}; no file was changed\n`);
    return 2;
  }
  const out = new Output();
  if (command.check || command.dryRun) {
    for (const { file, before, after } of changes) await out.write(unifiedDiff(file, before, after));
    const status = await out.finish();
    return status !== 0 ? status : command.check && changes.length > 0 ? 1 : 0;
  }
  for (const { file, after, done } of changes) {
    try {
      writeFileAtomic(file, after);
    } catch (err) {
      warn(`msgscan fix: ${file}: cannot be written (${err.code ?? err.message}); it is as it was\n`);
      await out.finish();
      return 2;
    }
    await out.write(`${file}: ${done.join(', ')}\n`);
  }
  return out.finish();
}

// ---- the new texts --------------------------------------------------------------------------

// Every changed file: { file, before, after, done }, made and checked, nothing written.
function planChanges({ base, files, layout, operations }) {
  const msgscan = require('../..');
  const pairs = pairFiles(base, files);
  const read = (file) => {
    try {
      return fs.readFileSync(file, 'utf8');
    } catch (err) {
      throw new FixError(`${file}: cannot be read (${err.code ?? err.message})`);
    }
  };
  const baseTexts = new Map();
  const baseScan = (file) => {
    if (!baseTexts.has(file)) baseTexts.set(file, scanOrFail(msgscan, file, read(file), layout));
    return baseTexts.get(file);
  };
  const changes = [];
  let renamed = false;
  for (const { file, baseFile } of pairs) {
    const before = read(file);
    const baseOf = baseFile === undefined ? undefined : baseScan(baseFile);
    const against = baseFile === file ? undefined : baseOf;
    const fileLayout = layout === 'auto' && baseOf !== undefined ? baseOf.layout : layout;
    const order = operations.orderBase && baseOf !== undefined ? baseOf.map((m) => m.path) : 'key';
    const { text, done } = fixText(msgscan, file, before, against, fileLayout, { ...operations, order });
    if (text !== before) changes.push({ file, before, after: text, done });
    // The others are held against the base as these edits leave it (renamed, say).
    if (baseFile === file) baseTexts.set(file, msgscan.scanCatalog(text, { layout: fileLayout }));
    renamed ||= done.some((what) => what.startsWith('renamed '));
  }
  // A rename that finds nothing to rename is a mistake to say, not a success.
  if (operations.rename !== undefined && !renamed) throw new FixError(`no file has "${operations.rename.from}"`);
  return changes;
}

// The files to fix, each with its base: BASE itself first (for --rename, --sort, --dedupe), then
// every FILE; a BASE directory pairs with FILE directories by the paths below each.
function pairFiles(base, args) {
  const pairs = [];
  const seen = new Set();
  const add = (file, baseFile) => {
    const key = path.resolve(String(file));
    if (!seen.has(key)) seen.add(key), pairs.push({ file: String(file), baseFile });
  };
  const list = (names) => {
    const { files, failures, empty } = expandArguments(names);
    if (failures.length > 0) throw new FixError(`${failures[0].file}: cannot be listed`);
    if (empty.length > 0) throw new FixError(`${empty[0]}: no *.json or *.arb file below it`);
    return files.map(String);
  };
  if (base !== undefined && isDirectory(base)) {
    for (const file of list([base])) add(file, file);
    const { compareDirectories } = require('../node/directories.js');
    for (const dir of args) {
      if (!isDirectory(dir)) throw new FixError(`${dir}: not a directory, as the base is`);
      const { pairs: found, failures } = compareDirectories(base, dir);
      if (failures.length > 0) throw new FixError(`${String(failures[0].path)}: cannot be listed`);
      const own = found.filter(({ translation }) => translation !== null);
      if (own.length === 0) throw new FixError(`${dir}: no *.json or *.arb file below it`);
      for (const { base: baseFile, translation } of own) add(translation, baseFile === null ? undefined : String(baseFile));
    }
    return pairs;
  }
  if (base !== undefined) add(base, base);
  for (const file of list(args)) add(file, base);
  return pairs;
}

function scanOrFail(msgscan, file, text, layout) {
  const scan = msgscan.scanCatalog(text, { layout });
  const syntax = scan.problems.find((p) => ['not-an-object', 'unexpected-end', 'bad-escape', 'control-character', 'skipped-text'].includes(p.reason));
  if (syntax !== undefined) throw new FixError(`${file}:${syntax.line}:${syntax.col}: ${syntax.reason}`);
  return scan;
}

// One file's new text and what was done to it; throws a FixError naming the file.
function fixText(msgscan, file, text, base, layout, operations) {
  const options = { layout };
  let current = text;
  const done = [];
  const run = (what, make) => {
    let edits;
    try {
      edits = make();
    } catch (err) {
      if (typeof err?.code === 'string' && err.code.startsWith('ERR_MSGSCAN_')) throw new FixError(`${file}: ${err.message}`);
      throw err;
    }
    if (edits.length > 0) {
      current = msgscan.applyEdits(current, edits);
      done.push(what);
    }
  };
  scanOrFail(msgscan, file, current, layout);
  if (operations.dedupe) run('duplicates removed', () => msgscan.removeDuplicates(current, options));
  // What the file must hold when done: its messages by key, changed as each operation says.
  const scanned = msgscan.scanCatalog(current, options);
  const intended = new Map(scanned.map((m) => [m.key, m.value]));
  const { rename } = operations;
  if (rename !== undefined && intended.has(rename.from)) {
    run(`renamed ${rename.from} to ${rename.to}`, () => msgscan.renameMessage(current, rename.from, rename.to, options));
    intended.set(rename.to, intended.get(rename.from));
    intended.delete(rename.from);
  }
  if (base !== undefined && (operations.removeExtra || operations.addMissing)) {
    const own = msgscan.scanCatalog(current, options);
    const findings = msgscan.compareCatalogs(base, own, { translationPath: file });
    if (operations.removeExtra) {
      // All in one pass, each key by the path of the message that has it, the last in the text
      // first: removing an array's element moves the indices of those after it.
      const ownByKey = new Map();
      const place = new Map();
      own.forEach((m, i) => {
        if (!ownByKey.has(m.key)) ownByKey.set(m.key, m);
        if (!place.has(m.key)) place.set(m.key, i);
      });
      const extra = findings.filter((f) => f.reason === 'extra-key').map((f) => f.key);
      extra.sort((a, b) => place.get(b) - place.get(a));
      run(`${extra.length} extra removed`, () => msgscan.removeMessages(current, extra.map((key) => ownByKey.get(key).path), options));
      for (const key of extra) intended.delete(key);
    }
    if (operations.addMissing) {
      // All in one pass, in the base's order: each key where setMessage would put it.
      const order = base.map((m) => m.path);
      const baseByKey = new Map();
      for (const m of base) if (!baseByKey.has(m.key)) baseByKey.set(m.key, m);
      const missing = findings.filter((f) => f.reason === 'missing-key').map((f) => baseByKey.get(f.key));
      const entries = missing.map((message) => [message.path, operations.empty ? '' : message.value]);
      run(`${missing.length} missing added`, () => msgscan.setMessages(current, entries, { ...options, order }));
      for (const [k, message] of missing.entries()) intended.set(message.key, entries[k][1]);
    }
  }
  if (operations.sort) run('sorted', () => msgscan.sortCatalog(current, { ...options, order: operations.order }));
  if (current !== text) checkResult(msgscan, file, current, layout, intended);
  return { text: current, done: [...new Set(done)] };
}

// The new text, scanned again, gives exactly the intended messages, and no problem it lacked.
function checkResult(msgscan, file, text, layout, intended) {
  const scan = msgscan.scanCatalog(text, { layout });
  const got = new Map(scan.map((m) => [m.key, m.value]));
  const same = scan.length === got.size && got.size === intended.size && [...intended].every(([key, value]) => got.get(key) === value);
  if (!same || scan.problems.some((p) => p.reason === 'duplicate-key' || p.reason === 'key-collision')) {
    throw new FixError(`${file}: the edited text does not give the intended messages`);
  }
}

// ---- unified diff -------------------------------------------------------------------------------

function splitLines(text) {
  const lines = text.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function unifiedDiff(file, before, after) {
  const a = splitLines(before);
  const b = splitLines(after);
  const ops = diffLines(a, b);
  let out = `--- a/${file}\n+++ b/${file}\n`;
  // Hunks: changes with CONTEXT lines around them, joined when their contexts meet.
  const changed = [];
  ops.forEach((op, k) => op.kind !== ' ' && changed.push(k));
  for (let c = 0; c < changed.length; ) {
    let last = c;
    while (last + 1 < changed.length && changed[last + 1] - changed[last] <= 2 * CONTEXT + 1) last++;
    const hunk = ops.slice(Math.max(0, changed[c] - CONTEXT), Math.min(ops.length, changed[last] + CONTEXT + 1));
    const oldCount = hunk.filter((op) => op.kind !== '+').length;
    const newCount = hunk.filter((op) => op.kind !== '-').length;
    const oldStart = oldCount === 0 ? hunk[0].a : hunk[0].a + 1;
    const newStart = newCount === 0 ? hunk[0].b : hunk[0].b + 1;
    out += `@@ -${oldStart},${oldCount} +${newStart},${newCount} @@\n`;
    for (const op of hunk) {
      out += `${op.kind}${op.line}\n`;
      // A last line without its line end, as diff marks it.
      const lastOld = op.kind !== '+' && op.a === a.length - 1 && !before.endsWith('\n');
      const lastNew = op.kind !== '-' && op.b === b.length - 1 && !after.endsWith('\n');
      if (lastOld || lastNew) out += '\\ No newline at end of file\n';
    }
    c = last + 1;
  }
  return out;
}

// The lines of a and b as kept (' '), removed ('-') and added ('+'), each with the index in a
// and b where it stands: Myers's shortest edit script between the common head and tail, or,
// past a few thousand differences, the middle as removed and added whole.
function diffLines(a, b) {
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const midA = a.slice(head, a.length - tail);
  const midB = b.slice(head, b.length - tail);
  const middle = shortestEdit(midA, midB, 4000) ?? [...midA.map((line) => ['-', line]), ...midB.map((line) => ['+', line])];
  const ops = [];
  let i = 0;
  let j = 0;
  const push = (kind, line) => {
    ops.push({ kind, line, a: i, b: j });
    if (kind !== '+') i++;
    if (kind !== '-') j++;
  };
  for (let k = 0; k < head; k++) push(' ', a[k]);
  for (const [kind, line] of middle) push(kind, line);
  for (let k = a.length - tail; k < a.length; k++) push(' ', a[k]);
  return ops;
}

function shortestEdit(a, b, limit) {
  const n = a.length;
  const m = b.length;
  const offset = n + m + 1;
  const v = new Int32Array(2 * offset + 2);
  const trace = [];
  for (let d = 0; d <= n + m; d++) {
    if (d > limit) return undefined;
    for (let k = -d; k <= d; k += 2) {
      let x = k === -d || (k !== d && v[offset + k - 1] < v[offset + k + 1]) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      let y = x - k;
      while (x < n && y < m && a[x] === b[y]) x++, y++;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        trace.push(v.slice(offset - d, offset + d + 1));
        return backtrack(trace, a, b);
      }
    }
    trace.push(v.slice(offset - d, offset + d + 1));
  }
  return undefined;
}

function backtrack(trace, a, b) {
  const out = [];
  let x = a.length;
  let y = b.length;
  for (let d = trace.length - 1; d > 0; d--) {
    const previous = trace[d - 1];
    const at = (k) => previous[k + d - 1];
    const k = x - y;
    const prevK = k === -d || (k !== d && at(k - 1) < at(k + 1)) ? k + 1 : k - 1;
    const prevX = at(prevK);
    const prevY = prevX - prevK;
    while (x > prevX && y > prevY) out.push([' ', a[--x]]), y--;
    if (x === prevX) out.push(['+', b[--y]]);
    else out.push(['-', a[--x]]);
  }
  while (x > 0 && y > 0) out.push([' ', a[--x]]), y--;
  return out.reverse();
}

module.exports = { fix };
