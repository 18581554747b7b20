'use strict';
// The autofixes, each the edit API's edits (lib/edits: { offset, length, content } in UTF-16
// units, which are ESLint's fixer ranges) as one ESLint fix. ESLint asks every report for its
// fix whether or not it fixes, so each is worked out once per file and the same fix is given to
// all the reports it mends: ESLint applies it once and drops the copies, which overlap it.
// An edit the edit API refuses (a text it cannot edit: a syntax problem, a duplicate that
// setMessage cannot place beside) gives no fix; removing the duplicates first lets the next
// pass add what is missing.

const { removeDuplicates, setMessage, sortCatalog, applyEdits } = require('../../index.js');

// The fix `make` gives for the file's node, made once: null when there is none. Kept on the node
// (its `fixes`), so that it goes with the file's scan.
function once(node, id, make) {
  const byId = node.fixes;
  if (!byId.has(id)) {
    let fix = null;
    try {
      fix = make();
    } catch (err) {
      if (!(typeof err?.code === 'string' && err.code.startsWith('ERR_MSGSCAN_'))) throw err;
    }
    byId.set(id, fix);
  }
  return byId.get(id);
}

// ESLint's fix function for edits; null for none.
function asFix(edits) {
  if (edits.length === 0) return null;
  return (fixer) => edits.map(({ offset, length, content }) => fixer.replaceTextRange([offset, offset + length], content));
}

const editOptions = (node) => ({ layout: node.scan.layout ?? node.options.layout, separator: node.options.separator });

/** duplicate-key: every member that a later one of its name overrides goes (the last is read). */
function removeDuplicatesFix(sourceCode, node) {
  return once(node, 'dedupe', () => asFix(removeDuplicates(sourceCode.text, editOptions(node))));
}

// The most keys one missing-key fix adds. Each is an edit of the whole text (setMessage scans
// it and places the key by the base's order), and ESLint works out every fix on every run, fixing
// or not: a bound keeps a file missing thousands of keys linear to lint. ESLint's fix passes (up
// to ten a run) add the rest, up to a thousand a run.
const MOST_ADDED = 100;

/**
 * missing-key: the keys of `findings` (those the rule reported), added where the base's order
 * puts them, with the base's value ('base') or an empty one ('empty'), the first MOST_ADDED of
 * them in the base's order. The keys are added one after another (each edit is made on the text
 * the previous one left), and the fix replaces the span between the first and the last change.
 */
function addMissingFix(sourceCode, node, comparison, value, findings) {
  return once(node, `missing ${value}`, () => {
    const missing = new Set(findings.map((f) => f.key));
    const options = editOptions(node);
    const order = comparison.base.map((m) => m.path);
    let text = sourceCode.text;
    let added = 0;
    for (const message of comparison.compare.baseKeys.values()) {
      if (!missing.has(message.key)) continue;
      if (added++ === MOST_ADDED) break;
      text = applyEdits(text, setMessage(text, message.path, value === 'empty' ? '' : message.value, { ...options, order }));
    }
    return replacement(sourceCode.text, text);
  });
}

// One fix that turns `before` into `after`: the span between their common start and end.
function replacement(before, after) {
  if (before === after) return null;
  let start = 0;
  const shorter = Math.min(before.length, after.length);
  while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) start++;
  let end = 0;
  while (end < shorter - start && before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)) end++;
  const range = [start, before.length - end];
  const text = after.slice(start, after.length - end);
  return (fixer) => fixer.replaceTextRange(range, text);
}

/**
 * sort-keys: the edits that sort every object (by key, or in the base's order when `base` is
 * given), as { start, end (the first edit's range), fix }, or null when the file is in order.
 */
function sortKeysFix(sourceCode, node, base) {
  const order = base === undefined ? 'key' : base.map((m) => m.path);
  let edits;
  try {
    edits = sortCatalog(sourceCode.text, { ...editOptions(node), order });
  } catch (err) {
    if (typeof err?.code === 'string' && err.code.startsWith('ERR_MSGSCAN_')) return null;
    throw err;
  }
  if (edits.length === 0) return null;
  return { start: edits[0].offset, end: edits[0].offset + edits[0].length, fix: asFix(edits) };
}

module.exports = { removeDuplicates: removeDuplicatesFix, addMissing: addMissingFix, sortKeys: sortKeysFix, MOST_ADDED };
