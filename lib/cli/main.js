'use strict';
// The msgscan command line: arguments, usage, help and version.

const { parseArgs } = require('node:util');

const USAGE = 'usage: msgscan [--json] [--key KEY | --duplicates | --compare BASE] FILE...';

const HELP = `${USAGE}

Lists the entries of flat JSON message catalogues, one line each:
  FILE:LINE:COL<TAB>KEY<TAB>VALUE
LINE and COL (from 1) locate the value's opening quote; COL counts bytes.
KEY is shown as written in the file, VALUE decoded. In both, tab, line feed,
carriage return and backslash are shown as \\t \\n \\r \\\\ and other control
characters as \\uXXXX, so one entry is always one line.

Options:
  --json            print one JSON array of {file, key, value, line, col}
                    (with --compare also missingIn), values not escaped
  --key KEY         only the entries whose key is KEY (as written in the file);
                    exit status 1 when a file has none
  --duplicates      keys that occur more than once in a file, every occurrence;
                    exit status 1 when there is any
  --compare BASE    for every FILE, the keys of BASE that FILE lacks and the keys
                    of FILE that BASE lacks, as FILE:LINE:COL<TAB>KEY<TAB>missing in
                    OTHER at the position in the file that has the key;
                    exit status 1 when there is any difference
  -h, --help        show this help
  -V, --version     show the version

Exit status: 0 done, 1 as the option says, 2 a file could not be read or bad usage.
`;

const OPTIONS = {
  json: { type: 'boolean' },
  key: { type: 'string', multiple: true },
  duplicates: { type: 'boolean' },
  compare: { type: 'string', multiple: true },
  help: { type: 'boolean', short: 'h' },
  version: { type: 'boolean', short: 'V' },
};

class UsageError extends Error {}

// parseArgs' messages go on with advice about '--'; the first sentence is the fault.
function firstSentence(message) {
  const end = message.indexOf('. ');
  return end === -1 ? message : message.slice(0, end);
}

function readCommand(args) {
  let parsed;
  try {
    parsed = parseArgs({ args, options: OPTIONS, allowPositionals: true, strict: true });
  } catch (err) {
    throw new UsageError(firstSentence(err.message));
  }
  const { values, positionals } = parsed;
  if (values.help || values.version) return { help: values.help === true, version: values.version === true };

  for (const name of ['key', 'compare']) {
    if (values[name] !== undefined && values[name].length > 1) throw new UsageError(`--${name} given more than once`);
  }
  const modes = ['key', 'duplicates', 'compare'].filter((name) => values[name] !== undefined);
  if (modes.length > 1) throw new UsageError(`--${modes[0]} and --${modes[1]} cannot be combined`);
  if (positionals.length === 0) throw new UsageError('no FILE given');

  return {
    files: positionals,
    base: values.compare?.[0] ?? null,
    options: { mode: modes[0] ?? 'list', key: values.key?.[0] ?? null, json: values.json === true },
  };
}

/** Runs msgscan with the given arguments; resolves to the exit status. */
async function main(args) {
  let command;
  try {
    command = readCommand(args);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    process.stderr.write(`msgscan: ${err.message}\n${USAGE}\n`);
    return 2;
  }
  if (command.help) {
    process.stdout.write(HELP);
    return 0;
  }
  if (command.version) {
    process.stdout.write(`${require('../../package.json').version}\n`);
    return 0;
  }
  // Loaded only now, so that --help and --version work without the addon.
  return require('./run.js').run(command);
}

module.exports = { main };
