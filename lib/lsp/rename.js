'use strict';
// Rename of a key, from a translation call or from a catalogue: the key in every catalogue of its
// group that has it (the edit API's renameMessage, which moves a nested key to its new path) and
// the literal of every call that names it. Refused, with the reason, when a catalogue has the new
// key already or cannot be edited, or when the cursor is on no key.

const { keyAt, messagesOf, usesOf } = require('./keys.js');
const { editOptions, textEdits, workspaceEdit } = require('./edits.js');
const { rangeOf } = require('./positions.js');

class RenameRefused extends Error {}

const QUOTES = new Set(["'", '"', '`']);

// [start, end) of the key's own text within a usage's literal (after an i18next `ns:`), or null
// when the literal is not a plain quoted string.
function keyTextOf(text, usage) {
  if (!QUOTES.has(text[usage.start]) || text[usage.end - 1] !== text[usage.start]) return null;
  const inner = text.slice(usage.start + 1, usage.end - 1);
  const prefix = usage.namespace === undefined ? '' : `${usage.namespace}:`;
  return inner === prefix + usage.key ? [usage.start + 1 + prefix.length, usage.end - 1] : null;
}

// The new key written in a literal with `quote` (escapes the quote, the backslash, and `${`).
function literalText(key, quote) {
  let out = key.replace(/\\/g, '\\\\').replace(new RegExp(quote, 'g'), `\\${quote}`).replace(/\n/g, '\\n');
  if (quote === '`') out = out.replace(/\$\{/g, '\\${');
  return out;
}

/** The range and text of the key under the cursor, for prepareRename; null when none. */
function prepareRename(workspace, file, document, position) {
  const found = keyAt(workspace, file, document.offsetAt(position));
  if (found === null) return null;
  if (found.usage !== undefined) {
    const at = keyTextOf(found.entry.text, found.usage);
    return at === null ? null : { range: rangeOf(document, ...at), placeholder: found.key };
  }
  const { keyStart, keyEnd } = found.message;
  return { range: rangeOf(document, keyStart + 1, keyEnd - 1), placeholder: found.key };
}

/** The WorkspaceEdit of renaming the key under the cursor to `newName`; throws RenameRefused. */
function rename(workspace, file, document, position, newName) {
  const found = keyAt(workspace, file, document.offsetAt(position));
  if (found === null) throw new RenameRefused('no translation key here');
  if (newName === '' || newName === found.key) throw new RenameRefused('the new key must differ from the old and not be empty');
  const { renameMessage } = require('../../index.js');
  const changes = [];
  const renamed = new Set();
  for (const group of found.groups) {
    for (const { file: target, read, message } of messagesOf(workspace, [group], found.key)) {
      if (message === null) continue;
      try {
        const edits = renameMessage(read.text, found.key, newName, editOptions(found.project, target));
        changes.push([workspace.uriOf(target), textEdits(read.document, edits)]);
      } catch (err) {
        throw new RenameRefused(`${target}: ${err.message}`);
      }
    }
    for (const { file: source, entry, usage } of usesOf(workspace, found.project, group, found.key)) {
      if (usage.dynamic || renamed.has(`${source}\n${usage.start}`)) continue;
      renamed.add(`${source}\n${usage.start}`);
      const quote = entry.text[usage.start];
      const at = keyTextOf(entry.text, usage);
      const prefix = usage.namespace === undefined ? '' : `${usage.namespace}:`;
      // A literal with escapes is written anew, whole.
      const [start, end, newText] =
        at === null ? [usage.start + 1, usage.end - 1, prefix + literalText(newName, quote)] : [...at, literalText(newName, quote)];
      if (!QUOTES.has(quote)) continue;
      changes.push([workspace.uriOf(source), [{ range: rangeOf(entry.document, start, end), newText }]]);
    }
  }
  return workspaceEdit(changes);
}

module.exports = { prepareRename, rename, RenameRefused };
