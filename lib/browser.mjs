// The browser entry, which scripts/build-wasm.js bundles with esbuild into wasm/browser.mjs: the
// text scans, the checks, the placeholder readers, the edits and the usage reader over the WebAssembly build, whose bytes
// the bundle holds, so that a bundler or a page needs that one file. Text in: a browser has no
// files, and this imports nothing of Node.js.
import bytes from '../wasm/msgscan.wasm';
import { makeCatalogScanners } from './catalog.js';
import { compareCatalogs } from './compare.js';
import { makeEditors } from './edits/index.js';
import { makeFindKeyUsages } from './usage/index.js';
import { readI18next } from './placeholders/i18next.js';
import { readIcu } from './placeholders/icu.js';
import { readMessages } from './placeholders/messages.js';
import { readVue } from './placeholders/vue.js';
import { makeScanners } from './scan.js';
import { makeWasmScan } from './wasm_scan.js';
import { useStructureBinding } from './structure.js';

const scan = makeWasmScan(bytes);
useStructureBinding(scan);
const { scanJson } = makeScanners(scan);
const { scanCatalog } = makeCatalogScanners(scan);
const findKeyUsages = makeFindKeyUsages(scan);
const { setMessage, removeMessage, renameMessage, sortCatalog, removeDuplicates, applyEdits, setMessages, removeMessages } = makeEditors(scanCatalog);

export { compareCatalogs, readI18next, readIcu, readMessages, readVue, scanCatalog, scanJson };
export { applyEdits, removeDuplicates, removeMessage, renameMessage, setMessage, sortCatalog };
export { findKeyUsages };
export { setMessages };
export { removeMessages };
export default {
  scanJson,
  scanCatalog,
  compareCatalogs,
  readIcu,
  readI18next,
  readVue,
  readMessages,
  setMessage,
  removeMessage,
  renameMessage,
  sortCatalog,
  removeDuplicates,
  applyEdits,
  findKeyUsages,
  setMessages,
  removeMessages,
};
