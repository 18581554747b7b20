'use strict';
// The edit functions over a scanCatalog (the native module's or the WebAssembly build's):
// each returns the text edits { offset, length, content } (UTF-16 units, in text order, none
// overlapping) that make one change to a catalogue and leave every other byte as it was;
// applyEdits applies them. No module here loads a node:* module, so they run in a browser.

const { applyEdits } = require('./apply_edits');
const { makeSetMessage } = require('./set_message');
const { makeRemoveMessage } = require('./remove_message');
const { makeRenameMessage } = require('./rename_message');
const { makeSortCatalog } = require('./sort_catalog');
const { makeRemoveDuplicates } = require('./remove_duplicates');
const { makeSetMessages } = require('./set_messages');
const { makeRemoveMessages } = require('./remove_messages');

function makeEditors(scanCatalog) {
  const removeMessage = makeRemoveMessage(scanCatalog);
  return {
    setMessage: makeSetMessage(scanCatalog),
    removeMessage,
    renameMessage: makeRenameMessage(scanCatalog),
    sortCatalog: makeSortCatalog(scanCatalog),
    removeDuplicates: makeRemoveDuplicates(scanCatalog),
    applyEdits,
    setMessages: makeSetMessages(scanCatalog),
    removeMessages: makeRemoveMessages(scanCatalog, removeMessage),
  };
}

module.exports = { makeEditors };
