'use strict';
// The autofixes, each the edit API's edits (lib/edits: { offset, length, content } in UTF-16
// units, which are ESLint's fixer ranges) as one ESLint fix. ESLint asks every report for its
// fix whether or not it fixes, so each is worked out once per file and the same fix is given to
// all the reports it mends: ESLint applies it once and drops the copies, which overlap it.
// An edit the edit API refuses (a text it cannot edit: a syntax problem, a duplicate that
// setMessages cannot place beside) gives no fix; removing the duplicates first lets the next
// pass add what is missing.

const { removeDuplicates, setMessages, sortCatalog } = require('../../index.js');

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

// ESLint's fix function for edits of `text`; null for none. ESLint calls it for every report
// that carries it and would merge a list of edits on each call, so it is one replacement, from
// the first edit to the end of the last, worked out once.
function asFix(text, edits) {
  if (edits.length === 0) return null;
  const last = edits[edits.length - 1];
  const range = [edits[0].offset, last.offset + last.length];
  let content = '';
  let at = range[0];
  for (const { offset, length, content: part } of edits) {
    content += text.slice(at, offset) + part;
    at = offset + length;
  }
  return (fixer) => fixer.replaceTextRange(range, content);
}

const editOptions = (node) => ({ layout: node.scan.layout ?? node.options.layout, separator: node.options.separator });

/** duplicate-key: every member that a later one of its name overrides goes (the last is read). */
function removeDuplicatesFix(sourceCode, node) {
  return once(node, 'dedupe', () => asFix(sourceCode.text, removeDuplicates(sourceCode.text, editOptions(node))));
}

/**
 * missing-key: every key of `findings` (those the rule reported), added in one pass
 * (setMessages) where the base's order puts it, with the base's value ('base') or an empty one
 * ('empty'), in the base's order.
 */
function addMissingFix(sourceCode, node, comparison, value, findings) {
  return once(node, `missing ${value}`, () => {
    const missing = new Set(findings.map((f) => f.key));
    const order = comparison.base.map((m) => m.path);
    const entries = [];
    for (const message of comparison.compare.baseKeys.values()) {
      if (missing.has(message.key)) entries.push([message.path, value === 'empty' ? '' : message.value]);
    }
    return asFix(sourceCode.text, setMessages(sourceCode.text, entries, { ...editOptions(node), order }));
  });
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
  return { start: edits[0].offset, end: edits[0].offset + edits[0].length, fix: asFix(sourceCode.text, edits) };
}

module.exports = { removeDuplicates: removeDuplicatesFix, addMissing: addMissingFix, sortKeys: sortKeysFix };
