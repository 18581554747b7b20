// ESM entry: the same functions and class as the CommonJS entry.
import msgscan from './index.js';

export const { parseJson, parseJsonFile, Message, scanJson, scanJsonFile, scanCatalog, scanCatalogFile, compareCatalogs, compareDirectories } =
  msgscan;
export const { setMessage, removeMessage, renameMessage, sortCatalog, removeDuplicates, applyEdits } = msgscan;
// Translation calls in source code.
export const { findKeyUsages } = msgscan;
// The placeholder readers.
export const { readIcu, readI18next, readVue, readMessages } = msgscan;
export const { setMessages } = msgscan;
export const { removeMessages } = msgscan;
export default msgscan;
