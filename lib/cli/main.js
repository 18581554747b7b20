'use strict';
// The msgscan command line: arguments, usage, help and version.

const { parseArgs } = require('node:util');
const { Output, warn } = require('./output.js');
const { argumentNames, nameFrom } = require('./names.js');

const USAGE = 'usage: msgscan [--json | --format FORMAT] [--key KEY | --duplicates | --compare BASE] FILE...';

const HELP = `${USAGE}

Lists the entries of flat JSON message catalogues, one line each:
  FILE:LINE:COL<TAB>KEY<TAB>VALUE
LINE and COL (from 1) locate the value's opening quote; COL counts bytes.
KEY is shown as written in the file, VALUE decoded. In both, tab, line feed,
carriage return and backslash are shown as \\t \\n \\r \\\\ and other control
characters as \\uXXXX, so one entry is always one line. A FILE that is a
directory stands for every *.json file below it, in sorted path order
(node_modules and folders whose name starts with a dot are left out).

A file that is not one flat JSON object of string keys to string values (a
nested object, a number, a cut file, a bad escape, a stray comma) is reported
on standard error as FILE:LINE:COL: MESSAGE, at the first place where it
departs; the entries read are still shown, and the exit status is 2.

Options:
  --json            print one JSON array of {file, key, value, line, col}
                    (with --compare also missingIn), values not escaped, and
                    {file, line, col, problem} where a file departs
  --format FORMAT   text (the default), or github: every finding (a difference,
                    a duplicate, a missing --key, a departure, an unreadable
                    file) as a GitHub Actions ::error command, shown on the
                    lines of a pull request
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

Colour on a terminal; NO_COLOR turns it off, FORCE_COLOR on.

In a GitHub Actions workflow, a step that checks every locale against English:
      - run: npx msgscan --format github --compare locales/en.json locales/

Exit status: 0 done; 1 as the option says; 2 a file could not be read, a file
departs from a flat catalogue, the output could not be written, or bad usage
(2 wins over 1).
`;

const OPTIONS = {
  json: { type: 'boolean' },
  format: { type: 'string', multiple: true },
  key: { type: 'string', multiple: true },
  duplicates: { type: 'boolean' },
  compare: { type: 'string', multiple: true },
  help: { type: 'boolean', short: 'h' },
  version: { type: 'boolean', short: 'V' },
};

const FORMATS = ['text', 'github'];

class UsageError extends Error {}

// parseArgs' messages go on with advice about '--'; the first sentence is the fault.
function firstSentence(message) {
  const end = message.indexOf('. ');
  return end === -1 ? message : message.slice(0, end);
}

function readCommand(args) {
  let parsed;
  try {
    parsed = parseArgs({ args, options: OPTIONS, allowPositionals: true, strict: true, tokens: true });
  } catch (err) {
    throw new UsageError(firstSentence(err.message));
  }
  const { values, positionals } = parsed;
  if (values.help || values.version) return { help: values.help === true, version: values.version === true };

  for (const name of ['key', 'compare', 'format']) {
    if (values[name] !== undefined && values[name].length > 1) throw new UsageError(`--${name} given more than once`);
  }
  const modes = ['key', 'duplicates', 'compare'].filter((name) => values[name] !== undefined);
  if (modes.length > 1) throw new UsageError(`--${modes[0]} and --${modes[1]} cannot be combined`);
  const format = values.format?.[0];
  if (format !== undefined && !FORMATS.includes(format)) throw new UsageError(`--format must be ${FORMATS.join(' or ')}, not '${format}'`);
  if (format !== undefined && values.json) throw new UsageError('--json and --format cannot be combined');
  if (positionals.length === 0) throw new UsageError('no FILE given');

  // File names with the bytes they were given as (a name that is not UTF-8 as a Buffer).
  const names = argumentNames(args);
  const files = [];
  let base = null;
  for (const token of parsed.tokens) {
    if (token.kind === 'positional') files.push(names[token.index]);
    else if (token.kind === 'option' && token.name === 'compare') base = optionValue(token, names);
  }

  return {
    files,
    base,
    options: { mode: modes[0] ?? 'list', key: values.key?.[0] ?? null, json: values.json === true, format: format ?? 'text' },
  };
}

// The value of an option as given, from its own argument or after the '=' of --name=value.
function optionValue({ index, value, inlineValue }, names) {
  if (!inlineValue) return names[index + 1];
  const whole = names[index];
  if (typeof whole === 'string') return value;
  return nameFrom(whole.subarray(whole.indexOf(0x3d) + 1));
}

/** Runs msgscan with the given arguments; resolves to the exit status. */
async function main(args) {
  let command;
  try {
    command = readCommand(args);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    warn(`msgscan: ${err.message}\n${USAGE}\n`);
    return 2;
  }
  if (command.help || command.version) {
    const out = new Output(process.stdout);
    await out.write(command.help ? HELP : `${require('../../package.json').version}\n`);
    return out.finish();
  }
  // Loaded only now, so that --help and --version work without the addon.
  return require('./run.js').run(command);
}

module.exports = { main };
