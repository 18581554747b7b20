/** One entry of a catalogue. Made only by parseJson and parseJsonFile. */
export declare class Message {
  private constructor();
  /** The key exactly as written between its quotes (escapes not decoded). */
  key: string;
  /** The value with its escapes decoded. */
  value: string;
  /** 1-based line of the value's opening quote (only the line feed ends a line). */
  line: number;
  /** 1-based byte column of the value's opening quote within its line. */
  col: number;
}

/** The `code` of an error thrown by this module: the name of a Node-API status. */
export type StatusName =
  | 'InvalidArg'
  | 'ObjectExpected'
  | 'StringExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'NumberExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'GenericFailure'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'NoExternalBuffersAllowed'
  | 'Unknown';

/**
 * What the module throws: a plain Error with a status name as `code` (file errors have
 * "GenericFailure", arguments that are not strings "StringExpected"). An exception raised by
 * JavaScript code that the module ran (a throwing toJSON, say) is rethrown as it is instead.
 */
export interface MsgscanError extends Error {
  code: StatusName;
  cause?: unknown;
}

/**
 * Every entry of a catalogue text, in text order; the scan stops quietly at the first entry it cannot read.
 * Native module only: on the WebAssembly build it (like parseJsonFile and `new Message()`) throws an
 * Error with code `ERR_MSGSCAN_NO_NATIVE`.
 */
export declare function parseJson(text: string): Message[];

/** The same for a file, read whole and checked to be UTF-8 (native module only, as parseJson). */
export declare function parseJsonFile(path: string): Message[];

/** One entry of a catalogue as plain data: what scanJson and scanJsonFile return. */
export interface ScannedEntry {
  /** The key exactly as written between its quotes (escapes not decoded). */
  key: string;
  /** The value with its escapes decoded. */
  value: string;
  /** 1-based line of the value's opening quote (only the line feed ends a line). */
  line: number;
  /** 1-based byte column (UTF-8) of the value's opening quote within its line. */
  col: number;
}

/** An entry with the places of its tokens, for `{ ranges: true }`. */
export interface ScannedEntryWithRanges extends ScannedEntry {
  /**
   * Offsets in UTF-16 code units into the text (for a file: into its text decoded from UTF-8, a
   * byte order mark being one unit), each range covering the token with its quotes, end exclusive.
   */
  keyStart: number;
  keyEnd: number;
  valueStart: number;
  valueEnd: number;
}

/**
 * Why a text is not one complete flat JSON catalogue, at the first place where it departs from one:
 * - `not-an-object`: it does not begin (after a byte order mark and white space) with `{`;
 * - `not-a-string`: a value that is not a string (an object, an array, a number, true, false, null);
 * - `unexpected-end`: it ends before the closing brace (a cut file, an unclosed string);
 * - `bad-escape`: an escape that JSON does not have (`\x`, `\u+041`);
 * - `control-character`: a raw line feed, tab or other control character inside a key or value;
 * - `skipped-text`: characters where only white space may stand (a trailing comma, a missing
 *   comma, junk between entries or after the closing brace);
 * - `lone-surrogate`: a `\u` escape of a lone surrogate (its value reads U+FFFD there; the entries
 *   go on), at its backslash; or a key of a string (`scanJson`) holds a raw one, which reads as
 *   U+FFFD, so that two different keys can read the same; the place is the key's opening quote.
 */
export type ProblemReason =
  | 'not-an-object'
  | 'not-a-string'
  | 'unexpected-end'
  | 'bad-escape'
  | 'control-character'
  | 'skipped-text'
  | 'lone-surrogate';

/** How much a problem or finding matters: every scan problem is an error. */
export type Severity = 'error' | 'warning';

/**
 * The one shape of everything the library reports (scan problems, placeholder `bad-message`s,
 * comparison findings): why, how much it matters, the plain words the command line prints, and
 * where (line and byte column as for the entries).
 */
export interface Diagnostic {
  reason: string;
  severity: Severity;
  /** The fault in plain words: "trailing comma before `}`", "duplicate key "a", first at 3:16". */
  message: string;
  line: number;
  col: number;
  /** The key it is about, where one applies. */
  key?: string;
}

/** Where a text first departs from a flat catalogue: line and byte column as for the entries. */
export interface ScanProblem extends Diagnostic {
  line: number;
  col: number;
  reason: ProblemReason;
}

/** With `{ ranges: true }`: also the offset in UTF-16 code units. */
export interface ScanProblemWithOffset extends ScanProblem {
  offset: number;
}

/**
 * The entries, and beside them (as a RegExp match array carries `index`) whether the text is one
 * flat JSON object of string keys to string values read to its closing brace with nothing passed
 * over but white space, and if not, where it first departs from that. The entries are the same
 * either way.
 */
export interface ScanResult extends Array<ScannedEntry> {
  complete: boolean;
  problem: ScanProblem | undefined;
}

export interface ScanResultWithRanges extends Array<ScannedEntryWithRanges> {
  complete: boolean;
  problem: ScanProblemWithOffset | undefined;
}

export interface ScanOptions {
  /** Add keyStart, keyEnd, valueStart and valueEnd to every entry. Default false. */
  ranges?: boolean;
}

/**
 * The entries of a catalogue text as plain objects, in text order: exactly the entries that
 * parseJson gives. Throws a TypeError (code ERR_INVALID_ARG_TYPE) for a text that is not a
 * string or options that are not an object, and an Error with code ERR_MEMORY_ALLOCATION_FAILED
 * when the scan finds no memory (the process goes on).
 */
export declare function scanJson(text: string, options: ScanOptions & { ranges: true }): ScanResultWithRanges;
export declare function scanJson(text: string, options?: ScanOptions): ScanResult;

/**
 * The same for a file: its read errors are thrown as fs throws them, a file that is not UTF-8
 * throws a TypeError with code ERR_ENCODING_INVALID_ENCODED_DATA, and one longer than a string
 * can hold as text (devices and pipes included) a RangeError with code ERR_FS_FILE_TOO_LARGE,
 * before more than that limit is read.
 */
export declare function scanJsonFile(
  path: string | Uint8Array | URL,
  options: ScanOptions & { ranges: true },
): ScanResultWithRanges;
export declare function scanJsonFile(path: string | Uint8Array | URL, options?: ScanOptions): ScanResult;

/** How a catalogue stores its messages (see docs/api.md, "Structured catalogues"). */
export type CatalogLayout = 'flat' | 'nested' | 'messages' | 'arb';

/**
 * A problem of a structured catalogue. The first five are faults of the JSON text, after which
 * the scan stops; the others are faults of the catalogue, after which it goes on:
 * - `not-an-object`, `unexpected-end`, `bad-escape`, `control-character`, `skipped-text`: as for
 *   scanJson, over the whole JSON grammar;
 * - `not-a-string`: a number, boolean or null where a message belongs (in `flat` and `arb` an
 *   object or array there too);
 * - `duplicate-key`: a member name that an earlier member of the same object has (decoded);
 * - `key-collision`: a message key that an earlier message has through a different path;
 * - `missing-message`: a `messages` entry without a string `message`;
 * - `orphan-metadata`: an ARB `@name` object with no message `name`;
 * - `too-deep`: a container whose members' paths would have more than 64 segments (not read);
 * - `lone-surrogate`: a `\u` escape of a lone surrogate, or a name of a string given to
 *   `scanCatalog` holding a raw one (each reads as U+FFFD);
 * - `bad-message`: with `placeholders`, a value that its syntax cannot read (`detail` says why).
 */
export type CatalogProblemReason =
  | 'not-an-object'
  | 'unexpected-end'
  | 'bad-escape'
  | 'control-character'
  | 'skipped-text'
  | 'not-a-string'
  | 'duplicate-key'
  | 'key-collision'
  | 'missing-message'
  | 'orphan-metadata'
  | 'too-deep'
  | 'lone-surrogate'
  | 'bad-message';

/** One message of a structured catalogue. */
export interface CatalogMessage {
  /** The decoded member names of the path joined with the separator. */
  key: string;
  /** The decoded member names of the path; an array element's index as a number. */
  path: Array<string | number>;
  /** The message text, decoded. */
  value: string;
  /** Line and byte column of the value's opening quote, counted as scanJson counts them. */
  line: number;
  col: number;
  /** The description of a `messages` entry or of an ARB `@name` object; absent otherwise. */
  description?: string;
  /** With the `placeholders` option: the value's placeholders, in text order. */
  placeholders?: Placeholder[];
  /** With placeholders read as `messages`: the names of the entry's `placeholders` object, lower-cased. */
  declared?: string[];
  /** With placeholders read as `vue`: the count of the value's `|`-separated plural forms, where it has two or more. */
  forms?: number;
}

/** What a placeholder is: the ICU argument types, a tag, i18next nesting, vue's linked messages, `$1` and `{0}`. */
export type PlaceholderType =
  | 'argument'
  | 'number'
  | 'date'
  | 'time'
  | 'plural'
  | 'selectordinal'
  | 'select'
  | 'tag'
  | 'nesting'
  | 'linked'
  | 'positional';

/** The syntax that placeholders are read in; 'auto' picks one from the layout and the text. */
export type PlaceholderSyntax = 'auto' | 'icu' | 'i18next' | 'vue' | 'messages';

/** One placeholder of a message. */
export interface Placeholder {
  name: string;
  type: PlaceholderType;
  /** UTF-16 offsets into the scanned text of the whole placeholder (`{n, plural, …}`, `<b>…</b>`, `{{x}}`). */
  start: number;
  end: number;
  /** Line and byte column of `start`, counted as for the messages. */
  line: number;
  col: number;
  /** An ICU plural, selectordinal or select: its selectors in text order (`one`, `=0`, `other`). */
  options?: string[];
}

/** A message with the places of its tokens, for `{ ranges: true }` (UTF-16 units). */
export interface CatalogMessageWithRanges extends CatalogMessage {
  /** The last member name's token (for an array element, the element's own). */
  keyStart: number;
  keyEnd: number;
  valueStart: number;
  valueEnd: number;
}

export interface CatalogProblem extends Diagnostic {
  reason: CatalogProblemReason;
  line: number;
  col: number;
  /** The key the problem is about, where one applies. */
  key?: string;
  /** A `bad-message`: why the value cannot be read, and the placeholder it is in, if any. */
  detail?: string;
  name?: string;
}

export interface CatalogProblemWithOffset extends CatalogProblem {
  /** In UTF-16 code units. */
  offset: number;
}

export interface CatalogResult<M = CatalogMessage, P = CatalogProblem> extends Array<M> {
  /** The layout used, after detection. */
  layout: CatalogLayout;
  /** An ARB file's `@@locale`, else undefined. */
  locale: string | undefined;
  /** True when `problems` is empty. */
  complete: boolean;
  /** Every problem, in text order. */
  problems: P[];
  /**
   * Where the object that holds (or would hold) the message at key path `path` opens in this
   * text: its nearest parent there (the root object for a top-level key; an array for an
   * element), as the line and byte column of its `{` or `[`; undefined when the text has no root
   * object (`offset`: its UTF-16 offset). Not enumerable; the text is read again on the first
   * call. compareCatalogs places a missing key with it.
   */
  readonly holderOf?: (path: readonly (string | number)[]) => { line: number; col: number; offset: number } | undefined;
}

export interface CatalogOptions {
  /** Default 'auto': detected from the text (and, for scanCatalogFile, a `.arb` path). */
  layout?: 'auto' | CatalogLayout;
  /** Joins a path into a key. Default '.'. */
  separator?: string;
  /** Add keyStart, keyEnd, valueStart and valueEnd to every message, offset to every problem. */
  ranges?: boolean;
  /** Read every value's placeholders in this syntax (see docs/api.md, "Checks across locales"). */
  placeholders?: PlaceholderSyntax;
}

/**
 * The messages of a structured catalogue text, in text order. Throws a TypeError with code
 * ERR_INVALID_ARG_TYPE for arguments of the wrong type, ERR_INVALID_ARG_VALUE for an unknown
 * layout, and an Error with code ERR_MEMORY_ALLOCATION_FAILED when the scan finds no memory (the
 * process goes on).
 */
export declare function scanCatalog(
  text: string,
  options: CatalogOptions & { ranges: true },
): CatalogResult<CatalogMessageWithRanges, CatalogProblemWithOffset>;
export declare function scanCatalog(text: string, options?: CatalogOptions): CatalogResult;

/** The same for a file, read and checked as scanJsonFile reads and checks it. */
export declare function scanCatalogFile(
  path: string | Uint8Array | URL,
  options: CatalogOptions & { ranges: true },
): CatalogResult<CatalogMessageWithRanges, CatalogProblemWithOffset>;
export declare function scanCatalogFile(path: string | Uint8Array | URL, options?: CatalogOptions): CatalogResult;

/** Why a finding of compareCatalogs was made (see docs/api.md, "Checks across locales"). */
export type FindingReason =
  | 'missing-key'
  | 'extra-key'
  | 'unknown-placeholder'
  | 'missing-placeholder'
  | 'placeholder-type'
  | 'bad-message'
  | 'missing-plural-form'
  | 'missing-rare-plural-form'
  | 'vue-plural-forms'
  | 'extra-plural-form'
  | 'untranslated'
  | 'empty-translation'
  | 'whitespace'
  | 'markup'
  | 'store-text-length'
  | 'no-locale'
  | 'missing-file';

/** One finding of compareCatalogs, positioned in the translation. */
export interface Finding extends Diagnostic {
  reason: FindingReason;
  severity: Severity;
  /** Absent for `no-locale`. */
  key?: string;
  line: number;
  col: number;
  /** The finding in words, as the command line prints it. */
  message: string;
  /** The placeholder, or the plural argument, it is about; `markup`: the tag (`<b>`, `</b>`, `<br/>`). */
  name?: string;
  type?: PlaceholderType;
  /** `placeholder-type`: the placeholder's type in the base. */
  baseType?: PlaceholderType;
  /** A plural form, and the locale whose forms it was judged by. */
  form?: string;
  locale?: string;
  /** An i18next plural family's key without its suffix. */
  family?: string;
  /**
   * `bad-message`: why the translation cannot be read; `vue-plural-forms`: the counts of forms the
   * locale takes ("2, 3 or 4"); `whitespace`: `leading` or `trailing`; `markup`: how the tag differs.
   */
  detail?: string;
  /** `vue-plural-forms`: the count of the message's `|`-separated forms. */
  forms?: number;
  /** `store-text-length`: the message's length in characters (code points), and the store's limit. */
  length?: number;
  limit?: number;
  /** `missing-key`, `missing-placeholder`: where the base has it. */
  baseLine?: number;
  baseCol?: number;
  /**
   * `missing-file`: the directory that lacks the catalogue. Only a pairing of locale directories
   * finds one (the command line's --compare of directories); compareCatalogs never does.
   */
  missingIn?: string;
}

/**
 * With `{ ranges: true }`: the finding's range in the translation's text, UTF-16 units, end
 * exclusive (`offset` = `start`, at `line` and `col`, as a problem's `offset`): the message's
 * value token, the placeholder, the opening bracket of a missing key's holder, from where a
 * `bad-message` stops reading to the value's end; `start` = `end` = 0 at 1:1 with no root
 * object, and for `no-locale`. `baseStart`, `baseEnd` likewise in the base, with `baseLine`.
 */
export interface FindingWithRange extends Finding {
  offset: number;
  start: number;
  end: number;
  baseStart?: number;
  baseEnd?: number;
}

export interface CompareOptions {
  /** The translation's locale; default: the ARB's `@@locale`, else from translationPath. */
  locale?: string;
  /** The translation's file: its name or directory, when a BCP 47 tag, gives the locale. */
  translationPath?: string;
  /** Report messages equal to the base's (`untranslated`). Default false. */
  untranslated?: boolean;
  /**
   * Each rule's level, as ESLint spells it: `'off'` (the rule does not run), `'warn'` or
   * `'error'` (its findings' severity `'warning'` or `'error'`). A rule not named keeps its own;
   * `untranslated` and `missing-rare-plural-form` are off unless named here.
   */
  rules?: { [rule in FindingReason]?: RuleLevel };
  /**
   * Give every finding its UTF-16 range (FindingWithRange); both results must come from a scan
   * with `ranges: true` (else a TypeError with code ERR_INVALID_ARG_VALUE). Default false.
   */
  ranges?: boolean;
}

/** A rule's level in CompareOptions.rules. */
export type RuleLevel = 'off' | 'warn' | 'error';

/**
 * The findings of a translation against its base, both results of scanCatalog or
 * scanCatalogFile with `placeholders`, in the translation's text order (a missing key at the
 * opening brace of the translation's object that should hold it, or 1:1 for an empty file).
 */
export declare function compareCatalogs(
  base: CatalogResult<CatalogMessageWithRanges, CatalogProblemWithOffset>,
  translation: CatalogResult<CatalogMessageWithRanges, CatalogProblemWithOffset>,
  options: CompareOptions & { ranges: true },
): FindingWithRange[];
export declare function compareCatalogs(
  base: CatalogResult<CatalogMessage, CatalogProblem>,
  translation: CatalogResult<CatalogMessage, CatalogProblem>,
  options?: CompareOptions,
): Finding[];

/** A file or directory name: a string, or its bytes (a Buffer) where they are not UTF-8. */
export type FileName = string | Uint8Array;

/** One catalogue of a pair of locale directories. */
export interface DirectoryPair {
  /** Its path below both directories (`common.json`, `admin/users.json`). */
  name: FileName;
  /** The file below the base directory, or null when only the translation has it. */
  base: FileName | null;
  /** The file below the translation directory, or null when it lacks the base's. */
  translation: FileName | null;
}

/** A folder below either directory that could not be listed (its catalogues are not paired). */
export interface DirectoryFailure {
  side: 'base' | 'translation';
  path: FileName;
  /** As fs threw it (`code` ENOENT, EACCES, …). */
  error: Error & { code?: string };
}

/**
 * The catalogues (every `*.json` and `*.arb` file, node_modules and dot folders left out) below
 * a base locale directory and below a translation directory, paired by their path below each,
 * as `msgscan --compare en/ de/` pairs them; each pair of files is then for compareCatalogs.
 * Pairs come in the byte order of their names. File system errors are reported as failures,
 * never thrown; a name that is neither a string nor bytes throws ERR_INVALID_ARG_TYPE.
 */
export declare function compareDirectories(
  baseDir: string | Uint8Array,
  translationDir: string | Uint8Array,
): { pairs: DirectoryPair[]; failures: DirectoryFailure[] };

/** One change to a text: replace `length` UTF-16 units at `offset` with `content`. */
export interface TextEdit {
  offset: number;
  length: number;
  content: string;
}

/** A message's key, or its path (member names; in `nested` array indices too). */
export type MessageKey = string | Array<string | number>;

export interface EditOptions {
  /** Default 'auto': detected from the text as scanCatalog detects it. */
  layout?: 'auto' | CatalogLayout;
  /** Splits a string key into a path in `nested`. Default '.'. */
  separator?: string;
  /** Keep an object that a removal or a move leaves empty. Default false. */
  keepEmpty?: boolean;
}

export interface PlacementOptions extends EditOptions {
  /** Keys (or paths) in the order new members follow, such as a base catalogue's keys. */
  order?: MessageKey[];
}

export interface SetMessageOptions extends PlacementOptions {
  /** ARB: the message's `@name` object, added next to it (or replacing the one it has). */
  metadata?: Record<string, unknown>;
}

export interface SortOptions extends EditOptions {
  /** 'key' (the default): by name in code-unit order; or these keys first, in this order. */
  order?: 'key' | MessageKey[];
}

/**
 * The edits of each function are in text order and do not overlap; every byte outside them is
 * kept. A text with a syntax problem is refused with an Error whose code is ERR_MSGSCAN_SYNTAX
 * (and `reason`, `line`, `col`, `offset`); one with a duplicate member or a key reached by two
 * paths (except for sortCatalog and removeDuplicates) with ERR_MSGSCAN_DUPLICATE_KEY.
 */
/** Sets a message's value, or adds it (with missing parent objects, an entry, ARB metadata). */
export declare function setMessage(text: string, key: MessageKey, value: string, options?: SetMessageOptions): TextEdit[];
/** Removes a message (and its ARB metadata, and an object it leaves empty); none: no edits. */
export declare function removeMessage(text: string, key: MessageKey, options?: EditOptions): TextEdit[];
/**
 * Renames or moves a message, its value's text kept. Throws ERR_MSGSCAN_KEY_MISSING for a
 * `from` the text lacks and ERR_MSGSCAN_KEY_EXISTS for a `to` it has.
 */
export declare function renameMessage(text: string, from: MessageKey, to: MessageKey, options?: PlacementOptions): TextEdit[];
/** Sorts every object's members (in `messages` and `arb` the top level; ARB metadata after its message). */
export declare function sortCatalog(text: string, options?: SortOptions): TextEdit[];
/** Removes every member that a later member of the same name overrides. */
export declare function removeDuplicates(text: string, options?: EditOptions): TextEdit[];
/** The text with the edits applied (in text order, not overlapping). */
export declare function applyEdits(text: string, edits: readonly TextEdit[]): string;
/**
 * Sets or adds many messages in one pass over the text: the edits give exactly the text that
 * setMessage once per entry, in the entries' order, would (a key given twice: its last value).
 * Time linear in the text and the entries when they come in `order`'s order. ARB metadata is
 * setMessage's.
 */
export declare function setMessages(
  text: string,
  entries: Iterable<readonly [key: MessageKey, value: string]>,
  options?: PlacementOptions,
): TextEdit[];
/**
 * Removes many messages in one pass over the text: the edits give exactly the text that
 * removeMessage once per key, in the keys' order, would (a key the text lacks removes nothing).
 * With layout 'auto' the layout is read once, from the text given. Time linear in the text and
 * the keys, unless a key names an array element (then one pass per key).
 */
export declare function removeMessages(text: string, keys: Iterable<MessageKey>, options?: EditOptions): TextEdit[];

/** A framework's translation calls, as findKeyUsages reads them. */
export type UsagePreset =
  | 'i18next'
  | 'browser-extension'
  | 'vue-i18n'
  | 'next-intl'
  | 'formatjs'
  | 'svelte-i18n'
  | 'ngx-translate'
  | 'flutter';

export interface KeyUsageOptions {
  /** Default 'i18next'. */
  preset?: UsagePreset;
  /**
   * Default 'js'; 'ts' reads `<T>x` as a type assertion, the others read JSX. 'vue' and 'svelte'
   * read a component. 'json', 'css' and 'html' (preset 'browser-extension' only) find
   * `__MSG_name__` placeholders. 'dart' is preset 'flutter''s only language, and its default.
   */
  language?: 'js' | 'jsx' | 'ts' | 'tsx' | 'vue' | 'svelte' | 'dart' | 'json' | 'css' | 'html';
}

export interface KeyUsage {
  /** The key as decoded; of a dynamic usage, its static prefix ('' when none). */
  key: string;
  /** i18next: the namespace of a key written `ns:key`. */
  namespace?: string;
  line: number;
  /** Byte column, counted as for the messages. */
  col: number;
  /** UTF-16 offsets of the key's literal, or of the whole argument of a dynamic usage. */
  start: number;
  end: number;
  /** The key is built at run time. */
  dynamic?: true;
}

/** The translation calls of one source file and the keys they pass, in text order. */
export declare function findKeyUsages(sourceText: string, options?: KeyUsageOptions): KeyUsage[];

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
