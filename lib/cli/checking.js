'use strict';
// The run-wide part of a policy (policy.js): what the files' findings add up to once every file
// is checked. Keeps the totals (summary.js), the baseline entries the findings used, and every
// fingerprint when the baseline is to be written anew; works out the fixed entries, writes the
// baseline, and folds GitHub annotations beyond what GitHub shows of one step.
//
// GitHub shows 10 error and 10 warning annotations of a step (and 50 of a job); past that it
// drops them silently. So with --format github every finding of a severity is an annotation
// while they are 10 or fewer; when they are more, a file's findings of one reason become one
// annotation at the first of them, counting them, and the findings themselves are listed in the
// log as the text format shows them.

const { Summary } = require('./summary.js');
const { policyOf } = require('./policy.js');
const { writeBaseline } = require('../baseline/file.js');
const { entryOfFingerprint } = require('../baseline/fingerprint.js');
const { workflowCommand } = require('./formats/github.js');
const textFormat = require('./formats/text.js');
const { quoted } = require('./escape.js');
const { nameText } = require('../node/names.js');

const ANNOTATIONS_PER_SEVERITY = 10;

class Checking {
  /** options: { policy (policy.js data), baselineFile, updateBaseline, maxWarnings, format } */
  constructor({ policy, baselineFile, updateBaseline, maxWarnings, format }) {
    this.policy = policyOf(policy);
    this.baseline = policy.baseline === null ? null : new Map(policy.baseline);
    this.baselineFile = baselineFile;
    this.updateBaseline = updateBaseline;
    this.maxWarnings = maxWarnings;
    this.summary = new Summary();
    this.matched = new Map();
    this.kept = new Map();
    this.checkedFiles = new Set();
    this.defers = format === 'github';
    this.deferred = [];
  }

  /** Takes in one file's `checked` result (policy.apply, with its locale). */
  record(file, { locale, shown, baselined, matched, kept }) {
    this.checkedFiles.add(this.policy.relative(file));
    for (const f of shown) this.summary.add(locale, f);
    this.summary.baselined += baselined;
    for (const [fp, n] of matched) this.matched.set(fp, (this.matched.get(fp) ?? 0) + n);
    for (const fp of kept) this.kept.set(fp, (this.kept.get(fp) ?? 0) + 1);
  }

  /** Whether a finding counts for the exit status (a new baseline accepts them all). */
  get failsOnFindings() {
    return !this.updateBaseline;
  }

  defer(file, f, baseFile) {
    this.deferred.push({ file, f, baseFile });
  }

  /** The GitHub output of the deferred findings: annotations, folded where they are too many. */
  *githubOutput(format) {
    const bySeverity = { error: [], warning: [] };
    for (const item of this.deferred) bySeverity[item.f.severity === 'error' ? 'error' : 'warning'].push(item);
    const plain = textFormat.create(false);
    for (const [severity, items] of Object.entries(bySeverity)) {
      if (items.length <= ANNOTATIONS_PER_SEVERITY) {
        for (const { file, f, baseFile } of items) yield format.finding(format.name(file), f, baseFile);
        continue;
      }
      const groups = new Map();
      for (const item of items) {
        const id = `${nameText(item.file)}\u0000${item.f.reason}`;
        const group = groups.get(id);
        if (group === undefined) groups.set(id, [item]);
        else group.push(item);
      }
      for (const group of groups.values()) {
        const [{ file, f, baseFile }] = group;
        if (group.length === 1) {
          yield format.finding(format.name(file), f, baseFile);
          continue;
        }
        let log = '';
        for (const item of group) log += plain.finding(plain.name(item.file), item.f, item.baseFile);
        const key = f.key === undefined ? '' : ` ${quoted(f.key)}`;
        const message = `${f.reason}: ${group.length} findings in this file (the log lists them all), the first${key}: ${f.message}`;
        yield log + workflowCommand(severity, format.name(file), f.line, f.col, message);
      }
    }
  }

  /** The baseline entries of the checked files that no finding matched any more: [entry, count]. */
  fixed() {
    if (this.baseline === null) return [];
    const fixed = [];
    for (const [fp, n] of this.baseline) {
      const left = n - (this.matched.get(fp) ?? 0);
      if (left > 0 && this.checkedFiles.has(entryOfFingerprint(fp).file)) fixed.push([entryOfFingerprint(fp), left]);
    }
    return fixed;
  }

  /**
   * Writes the baseline anew: the findings of the checked files as they are now, and the old
   * entries of files this run did not check. Returns how many entries it holds.
   */
  writeBaseline() {
    const counts = new Map(this.kept);
    for (const [fp, n] of this.baseline ?? []) {
      if (!this.checkedFiles.has(entryOfFingerprint(fp).file)) counts.set(fp, n);
    }
    writeBaseline(this.baselineFile, counts);
    return [...counts.values()].reduce((a, b) => a + b, 0);
  }
}

module.exports = { Checking, ANNOTATIONS_PER_SEVERITY };
