'use strict';
// The msgscan command line: arguments, usage, help and version.

const { parseArgs } = require('node:util');
const { Output, warn } = require('./output.js');
const { argumentNames, nameFrom } = require('../node/names.js');
const { unescapeText } = require('./escape.js');

const { LAYOUTS, LAYOUT_NAMES } = require('../layouts.js');
const { SYNTAXES } = require('../syntaxes.js');

// The choices of --placeholders: the library's syntaxes, and none for keys alone.
const PLACEHOLDER_CHOICES = [...SYNTAXES, { name: 'none', description: 'no placeholders: keys alone are compared' }];
const SYNTAX_CHOICES = PLACEHOLDER_CHOICES.map(({ name }) => name);

const WIDTH = 80;

// Words wrapped to lines of at most `width` characters.
function wrap(text, width) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    if (line !== '' && line.length + 1 + word.length > width) {
      lines.push(line);
      line = word;
    } else line = line === '' ? word : `${line} ${word}`;
  }
  return [...lines, line];
}

// A help table of { name, description }: each name, then its description wrapped beside it.
function table(rows, nameWidth, indent = 2) {
  return rows
    .map(({ name, description }) => {
      const [first, ...rest] = wrap(description, WIDTH - indent - nameWidth);
      const pad = ' '.repeat(indent + nameWidth);
      return [`${' '.repeat(indent)}${name.padEnd(nameWidth)}${first}`, ...rest.map((line) => pad + line)].join('\n');
    })
    .join('\n');
}

const USAGE =
  'usage: msgscan [--json | --format FORMAT] [--layout LAYOUT] [--key KEY | --duplicates | --compare BASE [--placeholders SYNTAX] [--untranslated]] FILE...';

const CHECK_USAGE =
  '       msgscan check [--config FILE] [--rule ID=SEVERITY]... [--ignore-key PATTERN]... [--max-warnings N] [--baseline FILE [--update-baseline]] [BASE FILE...]';

const FIX_USAGE = '       msgscan fix [--base BASE] OPERATION... [--check | --dry-run] [FILE...]   (msgscan fix --help)';
const USAGE_USAGE = '       msgscan usage [--src PATTERN]... [--preset PRESET] [check\'s options] [FILE...]   (msgscan usage --help)';
const LSP_USAGE = '       msgscan lsp   (a language server on standard input and output: docs/lsp.md)';

// Made when asked for: its list of rules loads every rule's module.
const help = () => `${USAGE}
${CHECK_USAGE}
${FIX_USAGE}
${USAGE_USAGE}
${LSP_USAGE}

Lists the messages of JSON message catalogues, one line each:
  FILE:LINE:COL<TAB>KEY<TAB>VALUE
LINE and COL (from 1) locate the value's opening quote; COL counts bytes.
KEY is the path of member names joined with '.' (an array element's index as a
number), decoded like VALUE. In both, tab, line feed, carriage return and
backslash are shown as \\t \\n \\r \\\\, and other control characters and those
that hide or reorder text (zero-width ones, bidi controls, U+2028, U+2029) as
\\uXXXX, so one entry is always one line and reads as it is stored. A FILE
name that would start a line as a GitHub Actions command (:: or ##[) is shown
as ./FILE. A FILE that is a directory stands for every *.json and *.arb file
below it, in sorted path order (node_modules and folders whose name starts
with a dot are left out); one that holds none is an error.

Layouts (--layout, detected from the text by default):
${table(LAYOUTS.filter(({ name }) => name !== 'auto'), 10)}

Every problem of a file (a value that is not a string, a repeated key, a
trailing comma, a cut file, ...) is reported on standard error as
FILE:LINE:COL: MESSAGE; the messages read are still shown, and the exit status
is 2.

Options:
  --json            print one JSON array of {file, key, value, line, col}
                    (with --compare the findings, every field of each, and
                    {file, line, col, missingIn} for a missing file), values
                    not escaped, and {file, line, col, problem} for each problem
  --format FORMAT   text (the default), or github: every finding (a difference,
                    a duplicate, a missing --key, a problem, an unreadable
                    file) as a GitHub Actions ::error command (::warning for a
                    finding of --compare that is a warning), shown on the lines
                    of a pull request; or sarif, with --compare or check (below)
  --layout LAYOUT   ${LAYOUT_NAMES[0]} (the default), ${LAYOUT_NAMES.slice(1, -1).join(', ')} or ${LAYOUT_NAMES.at(-1)}
  --key KEY         only the messages whose key is KEY (decoded; a key as the
                    text output shows it); exit status 1 when a file has none,
                    said on standard error
  --duplicates      keys given more than once in an object, at any depth,
                    every occurrence; exit status 1 when there is any
  --compare BASE    checks every FILE against BASE, each finding at its place
                    in FILE as FILE:LINE:COL<TAB>KEY<TAB>SEVERITY REASON: MESSAGE:
                    missing-key (at the brace of FILE's object that should
                    hold it, with BASE's place), extra-key, unknown-placeholder,
                    missing-placeholder, placeholder-type, bad-message,
                    missing-plural-form, extra-plural-form (by the
                    plural rules of FILE's locale: ARB @@locale, else a BCP 47
                    file or directory name such as de.json or de/common.json),
                    no-locale; exit status 1 when a finding is an error (keys,
                    placeholders, unreadable messages), 0 for warnings alone.
                    When BASE is a directory, every FILE is one too and their
                    catalogues pair by their path below each; a catalogue
                    without its pair is a difference (FILE:1:1<TAB>file missing
                    in DIRECTORY)
  --placeholders SYNTAX
                    how --compare reads placeholders (auto, the default, or one
                    syntax; none compares keys alone):
${table(PLACEHOLDER_CHOICES, 10, 20)}
  --untranslated    --compare also reports messages equal to BASE's

msgscan check does what --compare does, with a project's configuration:
msgscan.config.json, or the "msgscan" property of package.json, in the working
directory or the nearest directory above that has one (--config FILE names
one). Its properties: base, translations (files, directories or patterns),
layout, placeholders, rules (rule id to off, warn or error), ignoreKeys and
ignoreFiles (patterns: * within a segment, ** across segments); the schema is
schema/msgscan.config.schema.json. Without BASE FILE... it checks the files the
configuration names. After the findings, the totals per locale and reason go
to standard error. check and --compare take:
  --rule ID=SEVERITY
                    a rule's severity: off, warn or error (repeatable; over
                    the configuration's). The rules:
${wrap(require('../rules/index.js').RULES.map(({ meta }) => meta.id).join(', '), WIDTH - 20).map((line) => ' '.repeat(20) + line).join('\n')}
  --ignore-key PATTERN
                    leaves out the findings of the keys that match (repeatable)
  --max-warnings N  exit status 1 when there are more than N warnings
  --baseline FILE   findings in FILE are accepted: not listed, not failing;
                    those no longer found are told of as fixed
  --update-baseline writes the findings as they are now to the --baseline FILE
  --format sarif    one SARIF 2.1.0 log (for code scanning), no totals

msgscan fix edits catalogues in place, keeping each file's formatting: --sort,
--add-missing, --remove-extra, --dedupe, --rename OLD NEW, across BASE and
FILEs, all or nothing; --check and --dry-run print a diff and write nothing.
msgscan fix --help tells its options.

msgscan usage checks the catalogues against the keys the source files use:
undefined-key, dynamic-key, unused-key. msgscan usage --help tells its options.

  -h, --help        show this help
  -V, --version     show the version

Colour on a terminal; NO_COLOR turns it off, FORCE_COLOR on.

In a GitHub Actions workflow, a step that checks every locale against English:
      - run: npx msgscan --format github --compare public/locales/en public/locales/*
or, with a configuration and a baseline:
      - run: npx msgscan check --format github --baseline msgscan-baseline.json

Exit status: 0 done; 1 as the option says; 2 a file could not be read, a file
has a problem, the output could not be written, or bad usage (2 wins over 1).
`;

const OPTIONS = {
  json: { type: 'boolean' },
  format: { type: 'string', multiple: true },
  layout: { type: 'string', multiple: true },
  key: { type: 'string', multiple: true },
  duplicates: { type: 'boolean' },
  compare: { type: 'string', multiple: true },
  placeholders: { type: 'string', multiple: true },
  untranslated: { type: 'boolean' },
  config: { type: 'string', multiple: true },
  rule: { type: 'string', multiple: true },
  'ignore-key': { type: 'string', multiple: true },
  'max-warnings': { type: 'string', multiple: true },
  baseline: { type: 'string', multiple: true },
  'update-baseline': { type: 'boolean' },
  help: { type: 'boolean', short: 'h' },
  version: { type: 'boolean', short: 'V' },
};

const FORMATS = ['text', 'github', 'sarif'];
// The options of a policy (policy.js): --compare and check take them.
const POLICY_OPTIONS = ['rule', 'ignore-key', 'max-warnings', 'baseline', 'update-baseline'];

class UsageError extends Error {}

// parseArgs' messages go on with advice about '--'; the first sentence is the fault.
function firstSentence(message) {
  const end = message.indexOf('. ');
  return end === -1 ? message : message.slice(0, end);
}

function readCommand(allArgs) {
  const isCheck = allArgs[0] === 'check';
  const args = isCheck ? allArgs.slice(1) : allArgs;
  let parsed;
  try {
    parsed = parseArgs({ args, options: OPTIONS, allowPositionals: true, strict: true, tokens: true });
  } catch (err) {
    throw new UsageError(firstSentence(err.message));
  }
  const { values, positionals } = parsed;
  if (values.help || values.version) return { help: values.help === true, version: values.version === true };

  for (const name of ['key', 'compare', 'format', 'layout', 'placeholders', 'config', 'max-warnings', 'baseline']) {
    if (values[name] !== undefined && values[name].length > 1) throw new UsageError(`--${name} given more than once`);
  }
  const modes = ['key', 'duplicates', 'compare'].filter((name) => values[name] !== undefined);
  if (isCheck && modes.length > 0) throw new UsageError(`check and --${modes[0]} cannot be combined`);
  if (!isCheck && values.config !== undefined) throw new UsageError('--config needs check');
  if (!isCheck && values.compare === undefined) {
    const given = POLICY_OPTIONS.find((name) => values[name] !== undefined);
    if (given !== undefined) throw new UsageError(`--${given} needs --compare or check`);
  }
  if (modes.length > 1) throw new UsageError(`--${modes[0]} and --${modes[1]} cannot be combined`);
  const format = values.format?.[0];
  if (format !== undefined && !FORMATS.includes(format)) throw new UsageError(`--format must be ${FORMATS.join(' or ')}, not '${format}'`);
  if (format === 'sarif' && !isCheck && values.compare === undefined) throw new UsageError('--format sarif needs --compare or check');
  const layout = values.layout?.[0] ?? 'auto';
  if (!LAYOUT_NAMES.includes(layout)) throw new UsageError(`--layout must be one of ${LAYOUT_NAMES.join(', ')}, not '${layout}'`);
  if (format !== undefined && values.json) throw new UsageError('--json and --format cannot be combined');
  const placeholders = values.placeholders?.[0] ?? 'auto';
  if (!SYNTAX_CHOICES.includes(placeholders)) throw new UsageError(`--placeholders must be one of ${SYNTAX_CHOICES.join(', ')}, not '${placeholders}'`);
  for (const name of ['placeholders', 'untranslated']) {
    if (values[name] !== undefined && values.compare === undefined && !isCheck) throw new UsageError(`--${name} needs --compare`);
  }
  if (positionals.length === 0 && !isCheck) throw new UsageError('no FILE given');
  if (isCheck && positionals.length === 1) throw new UsageError('check BASE needs a FILE to check against it');
  const policy = readPolicyOptions(values);

  // File names with the bytes they were given as (a name that is not UTF-8 as a Buffer).
  const names = argumentNames(args);
  const files = [];
  let base = null;
  for (const token of parsed.tokens) {
    if (token.kind === 'positional') files.push(names[token.index]);
    else if (token.kind === 'option' && token.name === 'compare') base = optionValue(token, names);
  }
  // check BASE FILE...: the first is the base, as --compare's value.
  if (isCheck && files.length > 0) base = files.shift();

  return {
    files,
    base,
    check: isCheck ? { config: values.config?.[0] ?? null, given: { layout: values.layout?.[0], placeholders: values.placeholders?.[0] } } : null,
    policy: isCheck || values.compare !== undefined ? policy : null,
    options: {
      mode: isCheck ? 'compare' : modes[0] ?? 'list',
      // Keys are shown escaped (escape.js); a key given as it is shown is the key shown.
      key: values.key === undefined ? null : unescapeText(values.key[0]),
      layout,
      placeholders,
      untranslated: values.untranslated === true,
      json: values.json === true,
      format: format ?? 'text',
    },
  };
}

// --rule ID=SEVERITY (repeatable, the last of an id wins), --ignore-key, --max-warnings,
// --baseline and --update-baseline; null when none is given.
function readPolicyOptions(values) {
  if (!POLICY_OPTIONS.some((name) => values[name] !== undefined)) return null;
  return require('./policy_options.js').readPolicyOptions(values, require('../rules/index.js').RULES, UsageError);
}

// The value of an option as given, from its own argument or after the '=' of --name=value.
function optionValue({ index, value, inlineValue }, names) {
  if (!inlineValue) return names[index + 1];
  const whole = names[index];
  if (typeof whole === 'string') return value;
  return nameFrom(whole.subarray(whole.indexOf(0x3d) + 1));
}

// Whether the run goes through a policy (check.js): check, a policy option of --compare, or
// SARIF, which is one document made at the end from the findings as data, which a policy gives.
function needsPolicy({ check, policy, options }) {
  return check !== null || policy !== null || options.format === 'sarif';
}

/** Runs msgscan with the given arguments; resolves to the exit status. */
async function main(args) {
  if (args[0] === 'fix') return require('./fix.js').fix(args.slice(1));
  if (args[0] === 'usage') return require('./usage.js').usage(args.slice(1));
  if (args[0] === 'lsp') return require('../lsp/server.js').startServer();
  let command;
  try {
    command = readCommand(args);
  } catch (err) {
    if (!(err instanceof UsageError)) throw err;
    warn(`msgscan: ${err.message}\n${USAGE}\n`);
    return 2;
  }
  if (command.help || command.version) {
    const out = new Output();
    await out.write(command.help ? help() : `${require('../../package.json').version}\n`);
    return out.finish();
  }
  // A run without check, a policy or SARIF needs nothing of the configuration's modules.
  let prepared = { ...command, checking: null };
  try {
    if (needsPolicy(command)) prepared = require('./check.js').prepareCommand(command);
  } catch (err) {
    if (err.name !== 'ConfigError' && err.name !== 'BaselineError') throw err;
    warn(`msgscan: ${err.message}\n`);
    return 2;
  }
  // Loaded only now, so that --help and --version work without the addon.
  return require('./run.js').run(prepared);
}

module.exports = { main };
