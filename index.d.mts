// The ES module entry (index.mjs): the declarations of index.d.ts as named exports, and the whole
// module as the default export.
import * as msgscan from './index.js';

export * from './index.js';
export default msgscan;
