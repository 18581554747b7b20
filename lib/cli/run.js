'use strict';
// One msgscan run: reads the files (here or on the worker pool), writes their
// output in argument order and works out the exit status.

const os = require('node:os');
const { describeError, describeDeparture } = require('./describe.js');
const { Pieces, escapeText, nameText, readCatalogue, prepareBase, reportFile } = require('./report.js');
const { resolvedName, shownName } = require('./names.js');
const { errorCommand } = require('./github.js');
const { painter, wantsColour } = require('./colour.js');
const { Output, warn } = require('./output.js');
const { expandArguments } = require('./walk.js');
const { scanInOrder } = require('./pool.js');

// Files beyond this count are scanned on worker threads.
const HANDFUL = 4;
const MAX_WORKERS = 4;

function poolSize(fileCount) {
  const cores = os.availableParallelism?.() ?? os.cpus().length;
  return Math.min(fileCount, cores, MAX_WORKERS);
}

function* scanEach(files, scan) {
  for (const file of files) yield scan(file);
}

// What one run has written so far and what its exit status is.
class Run {
  constructor(options) {
    this.options = options;
    this.format = options.format;
    this.stderrPaint = painter(wantsColour(process.stderr));
    this.out = new Output(process.stdout);
    this.status = 0;
    this.firstElement = true;
  }

  async writePieces(pieces) {
    for (let piece of pieces) {
      if (this.format === 'json' && this.firstElement) {
        piece = piece.slice(1); // the comma before the first element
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
    if (this.format === 'github') await this.out.write(errorCommand(nameText(file), 1, 1, `${message} (${code})`));
    else warn(`msgscan: ${this.stderrPaint.file(shownName(file, escapeText))}: ${escapeText(`${message} (${code})`)}\n`);
  }

  // In the other formats the departure is among the file's own pieces.
  departed(file, { line, col, reason }) {
    this.status = 2;
    if (this.format === 'text') {
      const { file: paintFile, position } = this.stderrPaint;
      warn(`msgscan: ${paintFile(shownName(file, escapeText))}:${position(`${line}:${col}`)}: ${describeDeparture(reason)}\n`);
    }
  }

  async scan(args, basePath) {
    let base = null;
    if (basePath !== null) {
      try {
        base = readCatalogue(basePath);
      } catch (err) {
        // Nothing to compare with, but every file is still read and checked.
        await this.unreadable(basePath, err);
        this.options = { ...this.options, mode: 'check' };
      }
      if (base !== null && base.problem !== null) {
        this.departed(basePath, base.problem);
        const pieces = new Pieces(this.format, this.options.colour);
        pieces.departure(basePath, base.problem);
        await this.writePieces(pieces.finish());
      }
    }

    const expanded = expandArguments(args);
    const { failures } = expanded;
    // An unreadable base that is among the files is told of once.
    const files = basePath !== null && base === null ? expanded.files.filter((file) => resolvedName(file) !== resolvedName(basePath)) : expanded.files;
    for (const { file, err } of failures) await this.unreadable(file, err);

    const here = base && prepareBase(base);
    const scanHere = (file) => reportFile(file, this.options, here);
    const results =
      files.length > HANDFUL ? scanInOrder(files, poolSize(files.length), this.options, base, scanHere) : scanEach(files, scanHere);
    let index = 0;
    for await (const result of results) {
      const file = files[index++];
      if (result.error !== null) {
        await this.unreadable(file, result.error);
        continue;
      }
      if (result.problem !== null) this.departed(file, result.problem);
      if (result.flagged && this.status === 0) this.status = 1;
      await this.writePieces(result.pieces);
      if (this.out.closed) break;
    }
  }
}

/** Runs a checked command line; resolves to the exit status. */
async function run({ files, base, options: { mode, key, json, format } }) {
  const chosen = json ? 'json' : format;
  const job = new Run({ mode, key, format: chosen, colour: chosen === 'text' && wantsColour(process.stdout) });
  if (chosen === 'json') await job.out.write('[');
  try {
    await job.scan(files, base);
  } finally {
    // Whatever failed, --json output stays one array.
    if (chosen === 'json') await job.out.write(job.firstElement ? ']\n' : '\n]\n');
  }
  return Math.max(job.status, await job.out.finish());
}

module.exports = { run };
