'use strict';
// Quick fixes from the edit API. In a source file, on a translation call whose key some locale
// lacks: add the key to every locale that lacks it (with the base's value, or the key itself
// where the base lacks it too). In a catalogue, on a key no source uses: remove it from every
// locale; on a missing-key finding: add that key here. Edits keep each file's formatting; a
// catalogue the edit API refuses (a syntax problem, a duplicate key) gets no action.

const { keyAt, messagesOf, usesOf } = require('./keys.js');
const { editOptions, textEdits, workspaceEdit } = require('./edits.js');

const QUICK_FIX = 'quickfix';

// The edits of `make(text)` for each catalogue, or null when any is refused.
function editsOf(workspace, targets, make) {
  const changes = [];
  const index = require('../../index.js');
  for (const { file, read } of targets) {
    if (read === null) return null;
    try {
      changes.push([workspace.uriOf(file), textEdits(read.document, make(index, read, file))]);
    } catch {
      return null;
    }
  }
  return workspaceEdit(changes);
}

function addMissing(workspace, project, missing, key, baseValue, base) {
  const order = base?.read?.scan.map((m) => m.key);
  const value = baseValue ?? key;
  return editsOf(workspace, missing, ({ setMessage }, read, file) =>
    setMessage(read.text, key, value, editOptions(project, file, order ? { order } : {})),
  );
}

function sourceActions(workspace, found) {
  const all = messagesOf(workspace, found.groups.slice(0, 1), found.key);
  const missing = all.filter((c) => c.message === null);
  if (missing.length === 0) return [];
  const base = all.find((c) => c.role === 'base');
  const edit = addMissing(workspace, found.project, missing, found.key, base?.message?.value, base);
  if (edit === null) return [];
  const where = missing.length === all.length ? 'every locale' : missing.map((c) => c.label).join(', ');
  return [{ title: `Add "${found.key}" to ${where}`, kind: QUICK_FIX, edit }];
}

function catalogueActions(workspace, file, found, diagnostics) {
  const actions = [];
  const [group] = found.groups;
  if (usesOf(workspace, found.project, group, found.key).length === 0) {
    const holders = messagesOf(workspace, [group], found.key).filter((c) => c.message !== null);
    const edit = editsOf(workspace, holders, ({ removeMessage }, read, target) =>
      removeMessage(read.text, found.key, editOptions(found.project, target)),
    );
    if (edit !== null) actions.push({ title: `Remove unused "${found.key}" from every locale`, kind: QUICK_FIX, edit });
  }
  return [...actions, ...missingKeyActions(workspace, file, diagnostics)];
}

// A missing-key finding's fix: the key added to this translation, with the base's value.
function missingKeyActions(workspace, file, diagnostics) {
  const entry = workspace.catalogueEntry(file);
  const actions = [];
  for (const d of diagnostics) {
    if (d.data?.reason !== 'missing-key' || typeof d.data.key !== 'string') continue;
    const all = messagesOf(workspace, [entry.group], d.data.key);
    const base = all.find((c) => c.role === 'base');
    const here = all.filter((c) => c.file === file && c.message === null);
    if (here.length === 0) continue;
    const edit = addMissing(workspace, entry.project, here, d.data.key, base?.message?.value, base);
    if (edit !== null) actions.push({ title: `Add missing "${d.data.key}" from the base`, kind: QUICK_FIX, diagnostics: [d], edit });
  }
  return actions;
}

function codeActions(workspace, file, document, range, diagnostics = []) {
  const offset = document.offsetAt(range.start);
  const found = keyAt(workspace, file, offset);
  if (workspace.catalogueEntry(file) !== null) {
    return found === null ? missingKeyActions(workspace, file, diagnostics) : catalogueActions(workspace, file, found, diagnostics);
  }
  return found === null ? [] : sourceActions(workspace, found);
}

module.exports = { codeActions };
