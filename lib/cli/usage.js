'use strict';
// `msgscan usage`: the keys of a project's catalogues against the keys its source files use.
// The catalogues are the FILEs and --base (files or directories, as `msgscan check` takes them),
// else the configuration's base and translations; the source files those that --src's patterns
// match, else the configuration's "src", else every file below the project's directory (the
// configuration's, else the working directory) but node_modules, folders starting with a dot,
// and the build folders DEFAULT_SKIPPED. The preset is --preset, else the configuration's,
// else the one the project's package.json dependencies, pubspec.yaml or extension manifest.json
// name. The findings (lib/usage/check.js) go through the formats, rules, ignores, baseline and
// --max-warnings of `check`, with its exit status: 0 done, 1 an error finding (or too many
// warnings), 2 a file could not be read, a catalogue has a problem, or bad usage.

const fs = require('node:fs');
const nodePath = require('node:path');
const { parseArgs } = require('node:util');
const { Output, warn } = require('./output.js');
const { FORMATS } = require('./formats');
const { painter, wantsColour } = require('./colour.js');
const { escapeText, quoted } = require('./escape.js');
const { describeError } = require('./describe.js');
const { policyData, policyOf } = require('./policy.js');
const { Checking } = require('./checking.js');
const { findConfig, loadConfig } = require('../config/find.js');
const { projectArguments, argumentPath } = require('../config/project.js');
const { compileGlob, isGlob } = require('../config/glob.js');
const { readPolicyOptions } = require('./policy_options.js');
const { readBaseline } = require('../baseline/file.js');
const { expandArguments } = require('../node/walk.js');
const { readFileBounded } = require('../node/read_file.js');
const { shownName, nameText } = require('../node/names.js');
const { localeOfPath } = require('../locale.js');
const { presets, presetModule } = require('../usage');
const { languageOf } = require('../usage/languages.js');
const { RULES: USAGE_RULES } = require('../usage/rules');

const USAGE =
  'usage: msgscan usage [--config FILE] [--src PATTERN]... [--preset PRESET] [--base BASE] [--json | --format FORMAT] [--rule ID=SEVERITY]... [--ignore-key PATTERN]... [--max-warnings N] [--baseline FILE [--update-baseline]] [FILE...]';

const OPTIONS = {
  config: { type: 'string', multiple: true },
  src: { type: 'string', multiple: true },
  preset: { type: 'string', multiple: true },
  base: { type: 'string', multiple: true },
  json: { type: 'boolean' },
  format: { type: 'string', multiple: true },
  rule: { type: 'string', multiple: true },
  'ignore-key': { type: 'string', multiple: true },
  'max-warnings': { type: 'string', multiple: true },
  baseline: { type: 'string', multiple: true },
  'update-baseline': { type: 'boolean' },
  help: { type: 'boolean', short: 'h' },
};
const FORMAT_NAMES = ['text', 'github', 'sarif'];
const WRITE_BATCH = 64 * 1024;
// Left out of the default sources: what a build or a test run writes.
const DEFAULT_SKIPPED = new Set(['dist', 'build', 'out', 'coverage', 'target']);

// Dependencies that name a preset, the more particular first (next-intl apps may hold i18next).
const DEPENDENCY_PRESETS = [
  ['next-intl', 'next-intl'],
  ['@ngx-translate/core', 'ngx-translate'],
  ['@jsverse/transloco', 'ngx-translate'],
  ['@ngneat/transloco', 'ngx-translate'],
  ['react-intl', 'formatjs'],
  ['@formatjs/intl', 'formatjs'],
  ['vue-i18n', 'vue-i18n'],
  ['@nuxtjs/i18n', 'vue-i18n'],
  ['svelte-i18n', 'svelte-i18n'],
  ['react-i18next', 'i18next'],
  ['next-i18next', 'i18next'],
  ['i18next', 'i18next'],
];

// Words in lines of at most 60 characters, those after the first indented to the help's column.
function wrapped(text) {
  const lines = [''];
  for (const word of text.split(' ')) {
    if (lines.at(-1) !== '' && lines.at(-1).length + 1 + word.length > 60) lines.push(word);
    else lines[lines.length - 1] = lines.at(-1) === '' ? word : `${lines.at(-1)} ${word}`;
  }
  return lines.join(`\n${' '.repeat(20)}`);
}

const HELP = `${USAGE}

Checks a project's catalogues against the keys its source files use, each
finding at its place as FILE:LINE:COL<TAB>KEY<TAB>SEVERITY REASON: MESSAGE:
  undefined-key  (error) a key the code passes that no catalogue defines, at
                 the call
  dynamic-key    (warning) a key built at run time, at the call: the keys
                 under its static prefix count as used
  unused-key     (warning) a key no code uses, at its definition in every
                 catalogue
A key counts as used through a call, a string literal elsewhere in the code
that holds it whole, its plural (and, where the call passes one, context)
forms, a dynamic key's prefix, or a pattern of the configuration's usedKeys
or of a comment: // msgscan-keys: PATTERN...

  FILE..., --base BASE
                    the catalogues (files or directories); by default the
                    configuration's base and translations
  --src PATTERN     the source files (repeatable; * within a segment, **
                    across); by default the configuration's "src", else every
                    file below the project but node_modules, dot folders,
                    ${[...DEFAULT_SKIPPED].join(', ')}
  --preset PRESET   ${wrapped(`${presets.join(', ')}; by default the configuration's "preset", else the one package.json's dependencies, pubspec.yaml or manifest.json name`)}
  --config FILE, --json, --format FORMAT, --rule ID=SEVERITY, --ignore-key,
  --max-warnings N, --baseline FILE, --update-baseline
                    as for msgscan check

Exit status: 0 done; 1 an error finding, or more warnings than --max-warnings;
2 a file could not be read, a catalogue has a problem, or bad usage.
`;

class UsageError extends Error {}
const failure = (message) => Object.assign(new Error(message), { name: 'ConfigError' });

function readCommand(args) {
  let parsed;
  try {
    parsed = parseArgs({ args, options: OPTIONS, allowPositionals: true, strict: true });
  } catch (err) {
    const end = err.message.indexOf('. ');
    throw new UsageError(end === -1 ? err.message : err.message.slice(0, end));
  }
  const { values, positionals } = parsed;
  if (values.help) return { help: true };
  for (const name of ['config', 'preset', 'base', 'format', 'max-warnings', 'baseline']) {
    if (values[name] !== undefined && values[name].length > 1) throw new UsageError(`--${name} given more than once`);
  }
  const format = values.json ? 'json' : values.format?.[0] ?? 'text';
  if (values.json && values.format !== undefined) throw new UsageError('--json and --format cannot be combined');
  if (!values.json && !FORMAT_NAMES.includes(format)) throw new UsageError(`--format must be ${FORMAT_NAMES.join(' or ')}, not '${format}'`);
  const preset = values.preset?.[0];
  if (preset !== undefined && !presets.includes(preset)) throw new UsageError(`--preset must be one of ${presets.join(', ')}, not '${preset}'`);
  const policy = readPolicyOptions(values, USAGE_RULES, UsageError);
  return {
    config: values.config?.[0] ?? null,
    src: values.src ?? null,
    preset,
    base: values.base?.[0] ?? null,
    files: positionals,
    format,
    ...policy,
  };
}

function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    return undefined;
  }
}

/** The preset a project's own files name, or undefined. */
function detectPreset(dir) {
  const pkg = readJson(nodePath.join(dir, 'package.json'));
  if (pkg !== null && typeof pkg === 'object') {
    const deps = { ...pkg.peerDependencies, ...pkg.devDependencies, ...pkg.dependencies };
    for (const [name, preset] of DEPENDENCY_PRESETS) if (Object.hasOwn(deps, name)) return preset;
  }
  let pubspec = null;
  try {
    pubspec = fs.readFileSync(nodePath.join(dir, 'pubspec.yaml'), 'utf8');
  } catch {}
  if (pubspec !== null && /^\s*(flutter_localizations|intl|flutter)\s*:/m.test(pubspec)) return 'flutter';
  for (const place of ['manifest.json', 'src/manifest.json', 'public/manifest.json']) {
    const manifest = readJson(nodePath.join(dir, place));
    if (manifest !== null && typeof manifest === 'object' && manifest.manifest_version !== undefined) return 'browser-extension';
  }
  return undefined;
}

// Walks `dir` (relative `rel` below the root), giving every file's path relative to the root.
function walk(root, rel, skipBuilds, out) {
  let entries;
  try {
    entries = fs.readdirSync(nodePath.join(root, rel), { withFileTypes: true });
  } catch {
    return; // what cannot be listed matches nothing
  }
  for (const entry of entries) {
    if (entry.name === 'node_modules' || entry.name.startsWith('.')) continue;
    const path = rel === '' ? entry.name : `${rel}/${entry.name}`;
    if (entry.isDirectory()) {
      if (!(skipBuilds && rel === '' && DEFAULT_SKIPPED.has(entry.name))) walk(root, path, skipBuilds, out);
    } else if (entry.isFile()) {
      out.push(path);
    }
  }
}

/** The source files the patterns match below `root` (all of them for null), sorted. */
function sourceFiles(root, patterns, preset) {
  const found = new Set();
  for (const pattern of patterns ?? ['**']) {
    const segments = pattern.replace(/^\.\//, '').split('/');
    const literal = [];
    while (segments.length > 1 && !isGlob(segments[0])) literal.push(segments.shift());
    const start = literal.join('/');
    const files = [];
    if (segments.length === 1 && !isGlob(segments[0])) {
      const one = [...literal, segments[0]].join('/');
      if (fs.statSync(nodePath.join(root, one), { throwIfNoEntry: false })?.isDirectory()) walk(root, one, false, files);
      else files.push(one);
      for (const file of files) found.add(file);
      continue;
    }
    walk(root, start, patterns === null, files);
    const re = compileGlob(segments.join('/'), '/');
    for (const file of files) if (re.test(start === '' ? file : file.slice(start.length + 1))) found.add(file);
  }
  return [...found].filter((file) => languageOf(file, preset) !== undefined).sort();
}

/** Everything a run needs, or a thrown UsageError or ConfigError. */
function prepare(command) {
  const found = command.config === null ? findConfig(process.cwd()) : loadConfig(command.config);
  const config = found?.config ?? {};
  const root = found?.dir ?? process.cwd();
  const preset = command.preset ?? config.preset ?? detectPreset(root);
  if (preset === undefined) {
    throw failure(`no preset: give --preset (${presets.join(', ')}), "preset" in the configuration, or a package.json dependency that names one`);
  }
  let catalogueArgs = command.base === null ? command.files : [command.base, ...command.files];
  if (catalogueArgs.length === 0) {
    if (found === null || config.base === undefined) throw failure('no catalogue: give FILE... or --base, or "base" (and "translations") in the configuration');
    const project = projectArguments(found);
    for (const pattern of project.unmatched) warn(`msgscan: ${found.file}: "translations" pattern ${JSON.stringify(pattern)} matches no file\n`);
    catalogueArgs = [project.base, ...project.files];
  }
  const src = command.src ?? config.src ?? null;
  // Patterns are the configuration's directory's; --src's are the working directory's.
  const srcRoot = command.src !== null ? process.cwd() : root;
  const sources = sourceFiles(srcRoot, src, presetModule(preset)).map((file) => argumentPath(nodePath.join(srcRoot, file)));
  const baseline = command.baselineFile === null ? null : readBaseline(command.baselineFile);
  const policy = policyData({
    rules: { ...config.rules, ...command.rules },
    ignoreKeys: [...(config.ignoreKeys ?? []), ...command.ignoreKeys],
    ignoreFiles: config.ignoreFiles ?? [],
    root,
    baseline,
    keepAll: command.updateBaseline,
  });
  return { preset, catalogueArgs, sources, layout: config.layout ?? 'auto', usedKeys: config.usedKeys ?? [], policy };
}

// The catalogues' messages: { catalogues: [{ file, messages }], failed: [{ file, message }],
// problems: [{ file, problems }] }.
function readCatalogues(args, layout) {
  const { scanCatalogFile } = require('../../index.js');
  const { files, failures, empty } = expandArguments(args);
  const failed = failures.map(({ file, err }) => ({ file, message: errorText(err) }));
  for (const dir of empty) failed.push({ file: dir, message: 'no *.json or *.arb file below it' });
  const catalogues = [];
  const problems = [];
  const seen = new Set();
  for (const file of files) {
    const id = nodePath.resolve(nameText(file));
    if (seen.has(id)) continue;
    seen.add(id);
    try {
      const result = scanCatalogFile(file, { layout });
      catalogues.push({ file, locale: result.locale ?? localeOfPath(nameText(file)) ?? null, messages: result });
      if (result.problems.length > 0) problems.push({ file, problems: result.problems });
    } catch (err) {
      failed.push({ file, message: errorText(err) });
    }
  }
  return { catalogues, failed, problems };
}

function errorText(err) {
  const { message, code } = err instanceof Error ? describeError(err) : err;
  return `${message} (${code})`;
}

// Each source file's readSource result; a file that cannot be read is a failure.
function readSources(files, preset) {
  const readSource = require('../usage').makeReadSource(require('../native.js'));
  const module = presetModule(preset);
  const sources = [];
  const failed = [];
  const decoder = new TextDecoder('utf-8', { ignoreBOM: false });
  for (const file of files) {
    let text;
    try {
      text = decoder.decode(readFileBounded(file));
    } catch (err) {
      failed.push({ file, message: errorText(err) });
      continue;
    }
    sources.push({ file, ...readSource(text, { preset, language: languageOf(file, module) }) });
  }
  return { sources, failed };
}

/** Runs `msgscan usage ARGS`; resolves to the exit status. */
async function usage(args) {
  let command;
  let prepared;
  try {
    command = readCommand(args);
    if (command.help) {
      const out = new Output(process.stdout);
      await out.write(HELP);
      return out.finish();
    }
    prepared = prepare(command);
  } catch (err) {
    if (err instanceof UsageError) {
      warn(`msgscan: ${err.message}\n${USAGE}\n`);
      return 2;
    }
    if (err.name !== 'ConfigError' && err.name !== 'BaselineError') throw err;
    warn(`msgscan: ${err.message}\n`);
    return 2;
  }
  const { checkUsages } = require('../usage/check.js');
  const policy = policyOf(prepared.policy);
  const kept = (file) => !policy.ignoresFile(file);
  const read = readCatalogues(prepared.catalogueArgs, prepared.layout);
  // A catalogue is no source file (an extension's messages.json matches *.json).
  const catalogueFiles = new Set(read.catalogues.map(({ file }) => nodePath.resolve(nameText(file))));
  const code = readSources(prepared.sources.filter((file) => kept(file) && !catalogueFiles.has(nodePath.resolve(file))), prepared.preset);
  const catalogues = read.catalogues.filter(({ file }) => kept(file));

  const format = FORMATS[command.format].create(command.format === 'text' && wantsColour(process.stdout));
  const out = new Output(process.stdout);
  const stderrPaint = painter(wantsColour(process.stderr));
  const checking = new Checking({ policy: prepared.policy, baselineFile: command.baselineFile, updateBaseline: command.updateBaseline, maxWarnings: command.maxWarnings, format: command.format });
  let status = 0;
  let first = true;
  // Pieces go out in writes of WRITE_BATCH characters or more: one write a finding took a tenth
  // of the run's time on 40,000 findings.
  let pending = '';
  const flush = async () => {
    if (pending === '') return;
    const text = pending;
    pending = '';
    await out.write(text);
  };
  const write = async (piece) => {
    if (piece === '') return;
    if (first && format.separated) piece = piece.slice(1);
    first = false;
    pending += piece;
    if (pending.length >= WRITE_BATCH) await flush();
  };
  if (format.opening !== '') await out.write(format.opening);
  try {
    for (const { file, message } of [...read.failed, ...code.failed]) {
      status = 2;
      if (format.toStderr) warn(`msgscan: ${stderrPaint.file(shownName(file, escapeText))}: ${escapeText(message)}\n`);
      else await write(format.failure(file, message));
    }
    for (const { file, problems } of read.problems) {
      status = 2;
      let text = '';
      for (const problem of problems) {
        if (format.problemsToStderr) text += `msgscan: ${stderrPaint.file(shownName(file, escapeText))}:${stderrPaint.position(`${problem.line}:${problem.col}`)}: ${problem.message}\n`;
        else await write(format.problem(format.name(file), problem));
      }
      if (text !== '') warn(text);
    }
    if (catalogues.length === 0 && read.failed.length === 0) {
      warn('msgscan: no catalogue to check the code against\n');
      return 2;
    }
    const localeOf = new Map(catalogues.map(({ file, locale }) => [file, locale]));
    const results = checkUsages({ preset: prepared.preset, catalogues, sources: code.sources, usedKeys: prepared.usedKeys });
    for (const { file, findings } of results) {
      const checked = { locale: localeOf.get(file) ?? null, ...policy.apply(file, findings) };
      checking.record(file, checked);
      for (const f of checked.shown) {
        if (f.severity === 'error' && status === 0 && checking.failsOnFindings) status = 1;
        const { fingerprint, ...plain } = f;
        if (checking.defers) checking.defer(file, plain, file);
        else await write(format.finding(format.name(file), command.format === 'sarif' ? f : plain, file));
        if (out.closed) break;
      }
    }
    if (!out.closed) status = Math.max(status, await finish(checking, format, command, write, flush));
  } finally {
    await flush();
    const closing = format.closing(first);
    if (closing !== '') await out.write(closing);
  }
  return Math.max(status, await out.finish());
}

// What `check` tells after its findings: folded GitHub annotations, the fixed baseline entries,
// the baseline written anew, --max-warnings, the totals. Resolves to the status it adds.
async function finish(checking, format, command, write, flush) {
  let status = 0;
  if (checking.defers) for (const text of checking.githubOutput(format)) await write(text);
  await flush(); // the findings before what standard error tells of them
  const { summary } = checking;
  const fixed = checking.fixed();
  summary.fixed = fixed.reduce((sum, [, n]) => sum + n, 0);
  let told = '';
  for (const [{ file, rule, key }, n] of fixed) {
    told += `msgscan: fixed since the baseline: ${escapeText(file)}\t${rule}${key === undefined ? '' : ` ${quoted(key)}`}${n > 1 ? ` x${n}` : ''}\n`;
  }
  if (checking.updateBaseline) {
    try {
      const n = checking.writeBaseline();
      told += `msgscan: wrote ${escapeText(checking.baselineFile)}: ${n} finding${n === 1 ? '' : 's'}\n`;
    } catch (err) {
      told += `msgscan: ${err.message}\n`;
      status = 2;
    }
  }
  if (command.maxWarnings !== null && summary.warnings > command.maxWarnings && checking.failsOnFindings) {
    told += `msgscan: ${summary.warnings} warnings, more than --max-warnings ${command.maxWarnings}\n`;
    status = Math.max(status, 1);
  }
  if (command.format !== 'sarif') told += summary.text();
  warn(told);
  const stepSummary = process.env.GITHUB_STEP_SUMMARY;
  if (command.format === 'github' && stepSummary) {
    try {
      fs.appendFileSync(stepSummary, summary.markdown());
    } catch (err) {
      warn(`msgscan: cannot append to GITHUB_STEP_SUMMARY: ${err.message}\n`);
    }
  }
  return status;
}

module.exports = { usage, detectPreset, sourceFiles, USAGE };
