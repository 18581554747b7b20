'use strict';
// What a project has decided about the findings of --compare and `check`, applied to each
// file's findings after compareCatalogs returns them: each rule's severity ("off" drops its
// findings), the keys and files left out, and the baseline of accepted findings.
//
// A policy crosses to pool workers as plain data:
//   { rules: { [id]: 'off' | 'warn' | 'error' }, ignoreKeys: [pattern], ignoreFiles: [pattern],
//     root (the directory that file patterns and fingerprints are relative to),
//     baseline: [[fingerprint, count]] or null, keepAll (every fingerprint is wanted back, to
//     write the baseline anew) }
// and is compiled once per thread.

const nodePath = require('node:path');
const { anyGlob } = require('../config/glob.js');
const { findingFingerprint } = require('../baseline/fingerprint.js');
const { nameText } = require('../node/names.js');

const SEVERITY_OF = { warn: 'warning', error: 'error' };

/** The policy data of the given choices; every field may be left out. */
function policyData({ rules = {}, ignoreKeys = [], ignoreFiles = [], root = process.cwd(), baseline = null, keepAll = false }) {
  return { rules, ignoreKeys, ignoreFiles, root: nodePath.resolve(root), baseline: baseline === null ? null : [...baseline], keepAll };
}

const compiledPolicies = new WeakMap();

/** The compiled policy of `data` (made once per data object, so once per thread). */
function policyOf(data) {
  let policy = compiledPolicies.get(data);
  if (policy === undefined) compiledPolicies.set(data, (policy = new Policy(data)));
  return policy;
}

class Policy {
  constructor({ rules, ignoreKeys, ignoreFiles, root, baseline, keepAll }) {
    this.rules = rules;
    this.ignoresKey = anyGlob(ignoreKeys, '.');
    this.ignoresPath = anyGlob(ignoreFiles, '/');
    this.root = root;
    this.baseline = baseline === null ? null : new Map(baseline);
    this.keepAll = keepAll;
  }

  /** A file's path relative to the policy's root, with / between names. */
  relative(file) {
    return nodePath.relative(this.root, nodePath.resolve(nameText(file))).split(nodePath.sep).join('/');
  }

  ignoresFile(file) {
    return this.ignoresPath(this.relative(file));
  }

  /**
   * The findings of one file as the policy has them: { shown (each with its `fingerprint`, and
   * the severity its rule is given), baselined (how many the baseline accepts), matched
   * ([fingerprint, count] of the baseline entries they used), kept (every fingerprint of the
   * findings not dropped, when keepAll) }.
   */
  apply(file, findings) {
    const rel = this.relative(file);
    const shown = [];
    const used = new Map();
    const kept = [];
    let baselined = 0;
    for (const f of findings) {
      const choice = this.rules[f.reason];
      if (choice === 'off') continue;
      if (f.key !== undefined && this.ignoresKey(f.key)) continue;
      const fingerprint = findingFingerprint(rel, f);
      if (this.keepAll) kept.push(fingerprint);
      const accepted = this.baseline?.get(fingerprint) ?? 0;
      const n = used.get(fingerprint) ?? 0;
      if (n < accepted) {
        used.set(fingerprint, n + 1);
        baselined += 1;
        continue;
      }
      const severity = SEVERITY_OF[choice] ?? f.severity;
      shown.push(severity === f.severity ? { ...f, fingerprint } : { ...f, severity, fingerprint });
    }
    return { shown, baselined, matched: [...used], kept };
  }
}

module.exports = { policyData, policyOf };
