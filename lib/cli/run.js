'use strict';
// One msgscan run: reads the files (here or on the worker pool), writes their
// output in argument order and works out the exit status.

const fs = require('node:fs');
const { describeError } = require('./describe.js');
const { Pieces, readCatalogue, prepareBase, reportFile } = require('./report.js');
const { escapeText, quoted } = require('./escape.js');
const { relativeKey, resolvedName, shownName, nameText, joinName, nameOfKey } = require('../node/names.js');
// Only --compare and check name locales.
const localeOfPath = (file) => require('../locale.js').localeOfPath(file);
const { FORMATS } = require('./formats/index.js');
const { painter, wantsColour } = require('./colour.js');
const { Output, warn } = require('./output.js');
const { expandArguments, catalogueFiles, isDirectory } = require('../node/walk.js');

// Workers are started only for this many bytes of catalogues and more. On a 15-core machine
// shared with other work, four workers cost about 100 ms of wall time to start and stop and
// double the CPU time of the run, so the pool came out about even at 9 MB and behind at 4.5 MB
// (generated catalogues, files of 18 kB or 450 kB; `node bench/cli.js --pool-only`).
const POOL_BYTES = 8 * 1024 * 1024;
const MAX_WORKERS = 4;
const NO_BASE = -1;
const NO_CATALOGUE = 'no *.json or *.arb file below it';

// Tests set the threshold to reach the pool with small files.
function poolBytes() {
  const given = process.env.MSGSCAN_TEST_POOL_BYTES;
  return /^[0-9]{1,15}$/.test(given ?? '') ? Number(given) : POOL_BYTES;
}

// Whether the files come to `atLeast` bytes; one that cannot be stat'ed, or a pipe, counts for
// nothing (its scan reports why it cannot be read).
function reaches(jobs, atLeast) {
  let total = 0;
  for (const { path } of jobs) {
    if (total >= atLeast) return true;
    total += sizeOf(path);
  }
  return total >= atLeast;
}

function sizeOf(path) {
  try {
    return fs.statSync(path).size;
  } catch {
    return 0;
  }
}

function poolSize(fileCount) {
  const os = require('node:os');
  const cores = os.availableParallelism?.() ?? os.cpus().length;
  return Math.min(fileCount, cores, MAX_WORKERS);
}

// Loaded only for a pool: worker_threads alone takes a few milliseconds to load.
function scanOnPool(jobs, options, bases, scanHere) {
  return require('./pool.js').scanInOrder(jobs, poolSize(jobs.length), options, bases, scanHere);
}

function* scanEach(jobs, scan) {
  for (const job of jobs) yield scan(job);
}

// What one run has written so far and what its exit status is. A run is a list of steps in
// output order: { job } scans a file (here or on the pool), { failure } tells of an argument that
// could not be read, { missing } of a file that the other side of a --compare of directories has.
class Run {
  constructor(options) {
    this.options = options;
    this.format = FORMATS[options.format].create(options.colour);
    this.paintOfStderr = null;
    this.out = new Output();
    this.status = 0;
    this.firstElement = true;
    this.bases = [];
    this.checking = options.policy === null ? null : new (require('./checking.js').Checking)(options);
    this.names = new Map();
  }

  // Looked at only when there is something to say there.
  get stderrPaint() {
    return (this.paintOfStderr ??= painter(wantsColour(2)));
  }

  // A file's name as this run's format shows it, made once.
  name(file) {
    let text = this.names.get(file);
    if (text === undefined) this.names.set(file, (text = this.format.name(file)));
    return text;
  }

  async writePieces(pieces) {
    for (let piece of pieces) {
      if (this.firstElement) {
        if (this.format.separated) piece = piece.slice(1); // the comma before the first element
        this.firstElement = false;
      }
      await this.out.write(piece);
      if (this.out.closed) return;
    }
  }

  // err: a thrown error, or the { message, code } that a pool worker made of one.
  async unreadable(file, err) {
    this.status = 2;
    const { message, code } = err instanceof Error ? describeError(err) : err;
    await this.failed(file, `${message} (${code})`);
  }

  // A failure of a whole file or directory: on standard error, or a finding at its line 1.
  async failed(file, message) {
    this.status = 2;
    if (this.format.toStderr) warn(`msgscan: ${this.stderrPaint.file(shownName(file, escapeText))}: ${escapeText(message)}\n`);
    else await this.out.write(this.format.failure(file, message));
  }

  // Where the format does not put them among the file's own pieces: on standard error, and in
  // the run's own format where it holds them (SARIF).
  problems(file, problems) {
    if (problems.length > 0) this.status = 2;
    if (this.format.problemsInRun) for (const problem of problems) this.format.problem(this.name(file), problem);
    if (!this.format.problemsToStderr) return;
    const { file: paintFile, position } = this.stderrPaint;
    const name = paintFile(shownName(file, escapeText));
    let text = '';
    for (const { line, col, message } of problems) text += `msgscan: ${name}:${position(`${line}:${col}`)}: ${message}\n`;
    if (text !== '') warn(text); // one write: a file can have a problem on every line
  }

  // A --compare base, read here once; its problems are told once, here.
  async readBase(path) {
    let base;
    try {
      base = readCatalogue(path, this.options.layout, this.options.placeholders);
    } catch (err) {
      await this.unreadable(path, err);
      return NO_BASE;
    }
    this.problems(path, base.problems);
    const pieces = new Pieces(this.options.format, this.options.colour);
    for (const problem of base.problems) pieces.problem(path, problem);
    // A base message that cannot be read is a finding of its own, at the base.
    const bad = base.bad.map(({ reason, severity, key, line, col, message }) => ({ reason, severity, key, line, col, message }));
    if (this.checking === null) {
      for (const f of bad) pieces.finding(path, f, path);
      if (bad.length > 0 && this.status === 0) this.status = 1;
    }
    await this.writePieces(pieces.finish());
    if (this.checking !== null && bad.length > 0) {
      const locale = base.scanned.locale ?? localeOfPath(nameText(path)) ?? null;
      await this.tellFindings(path, path, { locale, ...require('./policy.js').policyOf(this.options.policy).apply(path, bad) });
    }
    this.bases.push(base);
    return this.bases.length - 1;
  }

  // The steps for FILE arguments as they are: a directory stands for its catalogues.
  plainSteps(args, base) {
    const { files, failures, empty } = expandArguments(args);
    const steps = failures.map(({ file, err }) => ({ failure: { file, err } }));
    for (const dir of empty) steps.push({ failure: { file: dir, message: NO_CATALOGUE } });
    for (const path of files) if (!this.ignoresFile(path)) steps.push({ job: { path, base } });
    return steps;
  }

  // --compare of directories: each FILE directory's catalogues pair with those of the base
  // directory (compareDirectories); a catalogue without its pair is a finding. The base's
  // catalogues are read first, once, and its unreadable folders told of once.
  async pairedSteps(args, baseDir) {
    const steps = [];
    const bases = new Map();
    for (const path of this.listDirectory(baseDir, steps)) bases.set(relativeKey(baseDir, path), await this.readBase(path));
    const ownDir = resolvedName(baseDir);
    for (const dir of args) {
      if (resolvedName(dir) === ownDir) continue;
      let stats;
      try {
        stats = fs.statSync(dir);
      } catch (err) {
        steps.push({ failure: { file: dir, err } });
        continue;
      }
      if (!stats.isDirectory()) {
        steps.push({ failure: { file: dir, err: { message: 'not a directory, as the --compare base is', code: 'ENOTDIR' } } });
        continue;
      }
      const { pairs, failures } = require('../node/directories.js').compareDirectories(baseDir, dir);
      const own = failures.filter(({ side }) => side === 'translation');
      for (const { path, error } of own) steps.push({ failure: { file: path, err: error } });
      if (!pairs.some(({ translation }) => translation !== null)) {
        // An error already, or one now: not a catalogue-by-catalogue finding.
        if (own.length === 0) steps.push({ failure: { file: dir, message: NO_CATALOGUE } });
        continue;
      }
      for (const { base, translation } of pairs) {
        if (this.ignoresFile(translation ?? base)) continue;
        // The locale that lacks the catalogue, or has it alone, is the translation directory's.
        // `expected`: the translation's catalogue that the finding is about, for its fingerprint.
        if (translation === null) {
          const expected = joinName(dir, nameOfKey(relativeKey(baseDir, base)));
          steps.push({ missing: { file: base, dir, translationSide: dir, expected } });
        } else if (base === null) {
          steps.push({ missing: { file: translation, dir: baseDir, translationSide: translation, expected: translation } }, { job: { path: translation, base: NO_BASE } });
        } else steps.push({ job: { path: translation, base: bases.get(relativeKey(baseDir, base)) } });
      }
    }
    return steps;
  }

  // The catalogues below a directory; its unreadable folders and its having none are failures.
  listDirectory(dir, steps) {
    const { files, failures } = catalogueFiles(dir);
    for (const { file, err } of failures) steps.push({ failure: { file, err } });
    if (files.length === 0 && failures.length === 0) steps.push({ failure: { file: dir, message: NO_CATALOGUE } });
    return files;
  }

  async steps(args, basePath) {
    if (basePath === null) return this.plainSteps(args, NO_BASE);
    if (isDirectory(basePath)) return this.pairedSteps(args, basePath);
    const base = await this.readBase(basePath);
    const steps = this.plainSteps(args, base);
    // The base among the files (given again, or in a directory given) is not its own
    // translation; an unreadable one is told of once.
    const resolved = resolvedName(basePath);
    return steps.filter(({ job }) => job === undefined || resolvedName(job.path) !== resolved);
  }

  async scan(args, basePath) {
    const steps = await this.steps(args, basePath);
    const jobs = steps.filter((step) => step.job !== undefined).map((step) => step.job);
    const prepared = this.bases.map(prepareBase);
    const scanHere = ({ path, base }) => reportFile(path, this.options, prepared[base] ?? null);
    const pooled = jobs.length > 1 && reaches(jobs, poolBytes());
    const results = pooled ? scanOnPool(jobs, this.options, this.bases, scanHere) : scanEach(jobs, scanHere);
    try {
      for (const step of steps) {
        if (step.failure !== undefined) await this.tellFailure(step.failure);
        else if (step.missing !== undefined) await this.tellMissing(step.missing);
        else await this.tellResult(step.job, (await results.next()).value);
        if (this.out.closed) break;
      }
    } finally {
      await results.return();
    }
  }

  async tellFailure({ file, err, message }) {
    if (message !== undefined) await this.failed(file, message);
    else await this.unreadable(file, err);
  }

  // A catalogue without its pair: a missing-file finding at `file`, the one that exists, against
  // `dir`, the directory that lacks it (the formats' other side of a finding); the policy (when
  // there is one) takes it as a finding of `expected`.
  async tellMissing({ file, dir, translationSide, expected }) {
    const f = require('../rules/missing_file.js').findingOf(nameText(dir));
    if (this.checking === null) {
      if (this.status === 0) this.status = 1;
      await this.writePieces([this.format.finding(this.name(file), f, dir)]);
      return;
    }
    const locale = localeOfPath(nameText(translationSide)) ?? null;
    await this.tellFindings(file, dir, { locale, ...require('./policy.js').policyOf(this.options.policy).apply(expected, [f]) }, expected);
  }

  // Whether the policy leaves the file out (never without a policy).
  ignoresFile(file) {
    return this.checking !== null && this.checking.policy.ignoresFile(file);
  }

  // The findings of one file as the policy has them (Checking): counted, and written now or,
  // for GitHub's annotation limit, at the end. `checkedAs` is the file whose baseline entries
  // they are (a missing catalogue's are those of the catalogue that should be there).
  async tellFindings(file, baseFile, checked, checkedAs = file) {
    const checking = this.checking;
    checking.record(checkedAs, checked);
    const withFingerprint = this.options.format === 'sarif';
    for (const f of checked.shown) {
      if (f.severity === 'error' && this.status === 0 && checking.failsOnFindings) this.status = 1;
      const { fingerprint, ...plain } = f;
      if (checking.defers) checking.defer(file, plain, baseFile);
      else await this.writePieces([this.format.finding(this.name(file), withFingerprint ? f : plain, baseFile)]);
      if (this.out.closed) return;
    }
  }

  // What a run with a policy tells once every file is checked: the folded GitHub annotations,
  // the fixed baseline entries, the baseline written anew, the totals; and --max-warnings.
  async finishChecking() {
    const checking = this.checking;
    if (checking.defers) for (const text of checking.githubOutput(this.format)) await this.writePieces([text]);
    const { summary } = checking;
    const fixed = checking.fixed();
    summary.fixed = fixed.reduce((sum, [, n]) => sum + n, 0);
    let told = '';
    for (const [{ file, rule, key, about }, n] of fixed) {
      const what = [key === undefined ? null : quoted(key), about === undefined ? null : `(${escapeText(about)})`, n > 1 ? `x${n}` : null].filter((part) => part !== null);
      told += `msgscan: fixed since the baseline: ${escapeText(file)}\t${rule}${what.length === 0 ? '' : ` ${what.join(' ')}`}\n`;
    }
    if (checking.updateBaseline) {
      try {
        const n = checking.writeBaseline();
        told += `msgscan: wrote ${escapeText(checking.baselineFile)}: ${n} finding${n === 1 ? '' : 's'}\n`;
      } catch (err) {
        told += `msgscan: ${err.message}\n`;
        this.status = 2;
      }
    }
    const { maxWarnings } = checking;
    if (maxWarnings !== null && summary.warnings > maxWarnings && checking.failsOnFindings) {
      told += `msgscan: ${summary.warnings} warnings, more than --max-warnings ${maxWarnings}\n`;
      if (this.status === 0) this.status = 1;
    }
    if (this.options.format !== 'sarif') told += summary.text();
    warn(told);
    const stepSummary = process.env.GITHUB_STEP_SUMMARY;
    if (this.options.format === 'github' && stepSummary) {
      try {
        fs.appendFileSync(stepSummary, summary.markdown());
      } catch (err) {
        warn(`msgscan: cannot append to GITHUB_STEP_SUMMARY: ${err.message}\n`);
      }
    }
  }

  async tellResult({ path: file, base }, result) {
    if (result.error !== null) {
      await this.unreadable(file, result.error);
      return;
    }
    this.problems(file, result.problems);
    if (result.absent && this.format.toStderr) {
      const { file: paintFile } = this.stderrPaint;
      warn(`msgscan: ${paintFile(shownName(file, escapeText))}: no key ${quoted(this.options.key)}\n`);
    }
    if (result.flagged && this.status === 0) this.status = 1;
    await this.writePieces(result.pieces);
    if (result.checked !== null) await this.tellFindings(file, this.bases[base]?.path ?? file, result.checked);
  }
}

/** Runs a checked command line; resolves to the exit status. */
async function run({ files, base, options: { mode, key, layout, placeholders, untranslated, json, format }, checking = null }) {
  const chosen = json ? 'json' : format;
  const colour = chosen === 'text' && wantsColour(1);
  const job = new Run({ mode, key, layout, placeholders, untranslated, format: chosen, colour, policy: checking?.policy ?? null, ...checking });
  if (job.format.opening !== '') await job.out.write(job.format.opening);
  try {
    await job.scan(files, base);
    if (job.checking !== null && !job.out.closed) await job.finishChecking();
  } finally {
    // Whatever failed, --json output stays one array.
    const closing = job.format.closing(job.firstElement);
    if (closing !== '') await job.out.write(closing);
  }
  return Math.max(job.status, await job.out.finish());
}

module.exports = { run };
