// ESM entry: the same functions and class as the CommonJS entry.
import msgscan from './index.js';

export const { parseJson, parseJsonFile, Message, scanJson, scanJsonFile, scanCatalog, scanCatalogFile, compareCatalogs } =
  msgscan;
// Translation calls in source code.
export const { findKeyUsages } = msgscan;
export default msgscan;
