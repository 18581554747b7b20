'use strict';
// One msgscan run: reads the files (here or on the worker pool), writes their
// output in argument order and works out the exit status.

const os = require('node:os');
const { describeError, describeDeparture } = require('./describe.js');
const { Pieces, escapeText, readCatalogue, prepareBase, reportFile } = require('./report.js');
const { errorCommand } = require('./github.js');
const { painter, wantsColour } = require('./colour.js');
const { Output, warn } = require('./output.js');
const { expandArguments } = require('./walk.js');
const { scanInOrder } = require('./pool.js');

// Files beyond this count are scanned on worker threads.
const HANDFUL = 4;
const MAX_WORKERS = 4;

function* scanEach(files, scan) {
  for (const file of files) yield scan(file);
}

function poolSize(fileCount) {
  const cores = os.availableParallelism?.() ?? os.cpus().length;
  return Math.min(fileCount, cores, MAX_WORKERS);
}

/** Runs a checked command line; resolves to the exit status. */
async function run({ files: args, base: basePath, options: given }) {
  const format = given.json ? 'json' : given.format;
  const options = { mode: given.mode, key: given.key, format, colour: format === 'text' && wantsColour(process.stdout) };
  const errPaint = painter(wantsColour(process.stderr));
  const out = new Output(process.stdout);
  let status = 0;
  let firstElement = true;

  // The pieces of one file, in the order the files were given.
  const writePieces = async (pieces) => {
    for (let piece of pieces) {
      if (format === 'json' && firstElement) {
        piece = piece.slice(1); // the comma before the first element
        firstElement = false;
      }
      await out.write(piece);
      if (out.closed) return;
    }
  };
  const unreadable = async (file, err) => {
    status = 2;
    const { message, code } = err instanceof Error ? describeError(err) : err;
    if (format === 'github') await out.write(errorCommand(file, 1, 1, `${message} (${code})`));
    else warn(`msgscan: ${errPaint.file(escapeText(file))}: ${message} (${code})\n`);
  };
  const departed = (file, { line, col, reason }) => {
    status = 2;
    if (format === 'text') warn(`msgscan: ${errPaint.file(escapeText(file))}:${errPaint.position(`${line}:${col}`)}: ${describeDeparture(reason)}\n`);
  };

  if (format === 'json') await out.write('[');
  try {
    await scanAll();
  } finally {
    // Whatever failed, --json output stays one array.
    if (format === 'json') await out.write(firstElement ? ']\n' : '\n]\n');
  }
  return Math.max(status, await out.finish());

  async function scanAll() {
    let base = null;
    if (basePath !== null) {
      try {
        base = readCatalogue(basePath);
      } catch (err) {
        await unreadable(basePath, err); // nothing to compare with
        return;
      }
      if (base.problem !== null) {
        departed(basePath, base.problem);
        const pieces = new Pieces(format, options.colour);
        pieces.departure(basePath, base.problem);
        await writePieces(pieces.finish());
      }
    }

    const { files, failures } = expandArguments(args);
    for (const { file, err } of failures) await unreadable(file, err);

    const here = base && prepareBase(base);
    const scanHere = (file) => reportFile(file, options, here);
    const results =
      files.length > HANDFUL ? scanInOrder(files, poolSize(files.length), options, base, scanHere) : scanEach(files, scanHere);
    let index = 0;
    for await (const result of results) {
      const file = files[index++];
      if (result.error !== null) {
        await unreadable(file, result.error);
        continue;
      }
      if (result.problem !== null) departed(file, result.problem);
      if (result.flagged && status === 0) status = 1;
      await writePieces(result.pieces);
      if (out.closed) break;
    }
  }
}

module.exports = { run };
