// The browser entry (wasm/browser.mjs): scanJson, scanCatalog and compareCatalogs over the
// WebAssembly build, text in (no files and no native module in a browser), and the placeholder
// readers that scanCatalog's `placeholders` option reads each value with.
import type { Placeholder, PlaceholderType } from './index.js';
import {
  applyEdits,
  compareCatalogs,
  removeDuplicates,
  removeMessage,
  renameMessage,
  scanCatalog,
  scanJson,
  setMessage,
  sortCatalog,
} from './index.js';

export { applyEdits, compareCatalogs, removeDuplicates, removeMessage, renameMessage, scanCatalog, scanJson, setMessage, sortCatalog };
export type { EditOptions, MessageKey, PlacementOptions, SetMessageOptions, SortOptions, TextEdit } from './index.js';

/** What a placeholder reader gives for one decoded value. */
export interface PlaceholderReading {
  /**
   * The placeholders in value order, with UTF-16 offsets into the value (scanCatalog moves them
   * into the text); `line` and `col` are 0 here.
   */
  placeholders: Placeholder[];
  /** Where the syntax cannot read the value (scanCatalog's `bad-message`), else null. */
  error: { offset: number; detail: string; name?: string } | null;
}

/** An ICU MessageFormat value, as FormatJS's parser reads it. */
export declare function readIcu(value: string): PlaceholderReading;
/** An i18next value: `{{name}}`, `{{name, format}}`, `{{- name}}`, `$t(key)`. */
export declare function readI18next(value: string): PlaceholderReading;
/** A vue-i18n value: `{name}`, `{0}`, literals, linked messages. */
export declare function readVue(value: string): PlaceholderReading;
/** A browser extension's message: `$name$` of the `declared` names (lower case), `$1`…`$9`, `$$`. */
export declare function readMessages(value: string, declared?: readonly string[]): PlaceholderReading;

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
};
export default msgscan;
