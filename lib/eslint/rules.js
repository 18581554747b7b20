'use strict';
// The plugin's rules: one thin adapter per msgscan check, made from the check's own `meta` (its
// id, default severity, message and description), never a second copy of what it checks.
//   - a scan problem's rule (duplicate-key, not-a-string, orphan-metadata, bad-escape, …): the
//     scan's problems of that reason, at their UTF-16 ranges; one rule a reason, so that each
//     can be set on its own;
//   - a cross-locale rule (missing-key, extra-key, missing-placeholder, …): the lib/rules check
//     of that id, run over one comparison of the file with its base (project.js) that all the
//     file's cross-locale rules share;
//   - sort-keys, the edit API's sortCatalog as a rule.
// Autofixes are the edit API's edits (lib/edits), which are ESLint's fixer ranges.

const path = require('node:path');
const { RULES } = require('../rules');
const { CompareContext } = require('../rules/context');
const { reporter } = require('../compare');
const { PROBLEMS } = require('../diagnostics/problems');
const { anyGlob } = require('../config/glob.js');
const { baseFileOf, readBase, projectOf } = require('./project');
const { tokenEnd } = require('../diagnostics/ranges');
const fixes = require('./fixes');

const SEVERITY = { error: 'error', warning: 'warn', off: 'off' };

// The scan's reasons, in its table's order: its words as the message, its description.
const PROBLEM_METAS = Object.entries(PROBLEMS).map(([id, { severity, words, description }]) => ({ id, severity, message: words, description }));

// A cross-locale check is every lib/rules check but bad-message, which the scan reports itself
// (for the base too, which has nothing to be compared with), and those of a pairing of
// directories (a missing file), which no linted file can hold.
const CHECKS = RULES.filter((rule) => !Object.hasOwn(PROBLEMS, rule.meta.id) && rule.pairing !== 'directories');

const BASE_OPTION = { base: { type: 'string', minLength: 1 } };

function ruleMeta(meta, { type, fixable, properties = {} }) {
  return {
    type,
    docs: { description: meta.description, recommended: meta.severity !== 'off' },
    ...(fixable ? { fixable: 'code' } : {}),
    schema: [{ type: 'object', properties, additionalProperties: false }],
    defaultOptions: [{}],
    msgscan: { id: meta.id, severity: meta.severity, message: meta.message },
  };
}

// ---- scan problems ----------------------------------------------------------------------------

const PROBLEM_FIXES = { 'duplicate-key': fixes.removeDuplicates };

function problemRule(meta) {
  const fix = PROBLEM_FIXES[meta.id];
  return {
    meta: ruleMeta(meta, { type: 'problem', fixable: fix !== undefined }),
    create(context) {
      const { sourceCode } = context;
      return {
        Catalog(node) {
          // A fix mends the whole file: the first report carries it (see checkRule).
          let first = true;
          for (const problem of node.scan.problems) {
            if (problem.reason !== meta.id) continue;
            const start = problem.offset;
            const end = tokenEnd(sourceCode.text, start);
            const made = first ? fix?.(sourceCode, node) : undefined;
            first = false;
            context.report({ loc: sourceCode.locOfRange(start, end), message: problem.message, ...(made ? { fix: made } : {}) });
          }
        },
      };
    },
  };
}

// ---- cross-locale checks ----------------------------------------------------------------------

// The comparison that the file's cross-locale rules share, or null when it has no base. It is
// kept on the file's node, `comparisons`: Map(the base as named → { compare, base, ignoresKey }
// | null), worked out by the first of its rules to run, and gone with the file's scan.
function comparisonOf(context, node) {
  const named = context.options[0]?.base ?? context.settings?.msgscan?.base ?? null;
  const byBase = node.comparisons;
  let comparison = byBase.get(named);
  if (comparison === undefined) {
    const baseFile = baseFileOf(context);
    comparison = baseFile === null ? null : compare(context, node, baseFile);
    byBase.set(named, comparison);
  }
  return comparison;
}

function compare(context, node, baseFile) {
  const base = readBase(baseFile, node.options);
  const translationPath = path.relative(context.cwd, context.physicalFilename).split(path.sep).join('/');
  const project = projectOf(context.physicalFilename);
  return {
    base,
    compare: new CompareContext(base, node.scan, { translationPath }),
    ignoresKey: ignoresKeyOf(project?.config.ignoreKeys),
  };
}

// A configuration's ignoreKeys as a test of a key, made once per list; the answers are kept, as
// the locales of one project report many of the same keys.
const keyTests = new WeakMap();
const NEVER = () => false;

function ignoresKeyOf(patterns) {
  if (patterns === undefined || patterns.length === 0) return NEVER;
  let ignores = keyTests.get(patterns);
  if (ignores === undefined) {
    const test = anyGlob(patterns, '.');
    const answers = new Map();
    ignores = (key) => {
      let answer = answers.get(key);
      if (answer === undefined) answers.set(key, (answer = test(key)));
      return answer;
    };
    keyTests.set(patterns, ignores);
  }
  return ignores;
}

const CHECK_OPTIONS = { 'missing-key': { fix: { enum: ['base', 'empty'] } } };
const CHECK_FIXES = { 'missing-key': fixes.addMissing };

function checkRule(check) {
  const { meta } = check;
  const fix = CHECK_FIXES[meta.id];
  return {
    meta: ruleMeta(meta, { type: 'problem', fixable: fix !== undefined, properties: { ...BASE_OPTION, ...CHECK_OPTIONS[meta.id] } }),
    create(context) {
      const { sourceCode } = context;
      return {
        Catalog(node) {
          const comparison = comparisonOf(context, node);
          if (comparison === null) return;
          // The file is scanned with ranges: each finding carries its UTF-16 span.
          const reported = [];
          check.check(comparison.compare, reporter(meta, meta.severity, reported, true));
          const findings = reported.filter((f) => f.key === undefined || !comparison.ignoresKey(f.key)).sort((a, b) => a.start - b.start);
          // The fix mends the whole file, so the first report carries it: ESLint checks each
          // report's fix by writing it out whole, which for every report would cost the file's
          // size a report.
          const option = context.options[0]?.fix;
          for (const [k, finding] of findings.entries()) {
            const made = option === undefined || k > 0 ? undefined : fix?.(sourceCode, node, comparison, option, findings);
            context.report({ loc: sourceCode.locOfRange(finding.start, finding.end), message: finding.message, ...(made ? { fix: made } : {}) });
          }
        },
      };
    },
  };
}

// ---- sort-keys --------------------------------------------------------------------------------

const SORT_META = {
  id: 'sort-keys',
  severity: 'off',
  message: 'keys are not sorted',
  description: "Members of the catalogue's objects in key order (or the base's order); fixed by sorting them.",
};

function sortKeysRule() {
  return {
    meta: ruleMeta(SORT_META, { type: 'suggestion', fixable: true, properties: { ...BASE_OPTION, order: { enum: ['key', 'base'] } } }),
    create(context) {
      const { sourceCode } = context;
      return {
        Catalog(node) {
          const byBase = context.options[0]?.order === 'base';
          const comparison = byBase ? comparisonOf(context, node) : null;
          if (byBase && comparison === null) return;
          const sorted = fixes.sortKeys(sourceCode, node, comparison?.base);
          if (sorted === null) return;
          const { start, end } = sorted;
          const message = byBase ? `${SORT_META.message} in the base's order` : SORT_META.message;
          context.report({ loc: sourceCode.locOfRange(start, end), message, fix: sorted.fix });
        },
      };
    },
  };
}

// ---- the set ----------------------------------------------------------------------------------

const rules = {};
const metas = [];
for (const meta of PROBLEM_METAS) {
  rules[meta.id] = problemRule(meta);
  metas.push(meta);
}
for (const check of CHECKS) {
  rules[check.meta.id] = checkRule(check);
  metas.push(check.meta);
}
rules[SORT_META.id] = sortKeysRule();
metas.push(SORT_META);

/** Each rule's default level in ESLint's words: 'error', 'warn' or 'off'. */
const defaultLevels = Object.fromEntries(metas.map((meta) => [meta.id, SEVERITY[meta.severity]]));

module.exports = { rules, metas, defaultLevels };
