// The browser entry (wasm/browser.mjs): scanJson and scanCatalog over the WebAssembly build,
// text in; no files and no native module in a browser.
import { scanCatalog, scanJson } from './index.js';

export { scanCatalog, scanJson };
declare const msgscan: { scanJson: typeof scanJson; scanCatalog: typeof scanCatalog };
export default msgscan;
