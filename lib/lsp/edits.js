'use strict';
// The edit API's edits ({ offset, length, content } in UTF-16 units) as the protocol's workspace
// edits, per catalogue, with the options the catalogue's project reads it with.

const { rangeOf } = require('./positions.js');

/** The edit API's options for catalogue `file` of `project`. */
function editOptions(project, file, extra = {}) {
  const layout = project.layout === 'auto' && file.toLowerCase().endsWith('.arb') ? 'arb' : project.layout;
  return { layout, ...extra };
}

/** Protocol TextEdits of the edit API's `edits` over a TextDocument. */
function textEdits(document, edits) {
  return edits.map(({ offset, length, content }) => ({ range: rangeOf(document, offset, offset + length), newText: content }));
}

/** A WorkspaceEdit of per-file protocol edits: [[uri, TextEdit[]]]. */
function workspaceEdit(changes) {
  const edit = { changes: {} };
  for (const [uri, edits] of changes) if (edits.length > 0) edit.changes[uri] = [...(edit.changes[uri] ?? []), ...edits];
  return edit;
}

module.exports = { editOptions, textEdits, workspaceEdit };
