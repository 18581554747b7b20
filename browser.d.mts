// The browser entry (wasm/browser.mjs): scanJson, scanCatalog, compareCatalogs, the edits and
// findKeyUsages over the WebAssembly build, text in (no files and no native module in a
// browser), and the placeholder readers that scanCatalog's `placeholders` option reads each value
// with. Every declaration is the Node.js entry's.
import type { PlaceholderType } from './index.js';
import {
  applyEdits,
  compareCatalogs,
  findKeyUsages,
  readI18next,
  readIcu,
  readMessages,
  readVue,
  removeDuplicates,
  removeMessage,
  renameMessage,
  scanCatalog,
  scanJson,
  setMessage,
  sortCatalog,
} from './index.js';

export { applyEdits, compareCatalogs, findKeyUsages, readI18next, readIcu, readMessages, readVue, removeDuplicates, removeMessage, renameMessage, scanCatalog, scanJson, setMessage, sortCatalog };
export type { PlaceholderReading, KeyUsage, KeyUsageOptions } from './index.js';
export type { EditOptions, MessageKey, PlacementOptions, SetMessageOptions, SortOptions, TextEdit } from './index.js';

export type { PlaceholderType };

declare const msgscan: {
  scanJson: typeof scanJson;
  scanCatalog: typeof scanCatalog;
  compareCatalogs: typeof compareCatalogs;
  readIcu: typeof readIcu;
  readI18next: typeof readI18next;
  readVue: typeof readVue;
  readMessages: typeof readMessages;
  setMessage: typeof setMessage;
  removeMessage: typeof removeMessage;
  renameMessage: typeof renameMessage;
  sortCatalog: typeof sortCatalog;
  removeDuplicates: typeof removeDuplicates;
  applyEdits: typeof applyEdits;
  findKeyUsages: typeof findKeyUsages;
};
export default msgscan;
