'use strict';
// The `catalog` language: ESLint reads a catalogue file as text and hands it to msgscan's own
// scan, so every rule works on the scan's messages, placeholders and problems and on its UTF-16
// ranges. A text that is not JSON still parses: what the scan finds wrong in it is each
// reason's own rule's finding (and so can be turned off), never a fatal parse error.
//
// languageOptions: layout ('auto', the default, detects it, a *.arb file being ARB), separator
// ('.'), placeholders (a syntax name, 'auto' or 'none'; by default the msgscan configuration's
// for the file, else 'auto').

const { scanCatalog } = require('../../index.js');
const { LAYOUT_NAMES } = require('../layouts');
const { SYNTAXES } = require('../syntaxes');
const { CatalogSourceCode, VISITOR_KEYS } = require('./source_code');
const { projectOf } = require('./project');

const PLACEHOLDERS = [...SYNTAXES.map(({ name }) => name), 'none'];

// Only the language's own options are checked: a config object without `files` (globals,
// ecmaVersion for the project's JavaScript) reaches the catalogues too, and is not theirs.
function validateLanguageOptions(options) {
  const { layout, separator, placeholders } = options;
  if (layout !== undefined && !LAYOUT_NAMES.includes(layout)) {
    throw new TypeError(`msgscan/catalog: languageOptions.layout must be one of ${LAYOUT_NAMES.join(', ')}`);
  }
  if (separator !== undefined && (typeof separator !== 'string' || separator === '')) {
    throw new TypeError('msgscan/catalog: languageOptions.separator must be a non-empty string');
  }
  if (placeholders !== undefined && !PLACEHOLDERS.includes(placeholders)) {
    throw new TypeError(`msgscan/catalog: languageOptions.placeholders must be one of ${PLACEHOLDERS.join(', ')}`);
  }
}

/** The scan options for a file: its language options over its msgscan configuration's. */
function scanOptions(file, languageOptions) {
  const config = projectOf(file.physicalPath ?? file.path)?.config;
  let layout = languageOptions.layout ?? config?.layout ?? 'auto';
  if (layout === 'auto' && /\.arb$/i.test(file.path)) layout = 'arb';
  const placeholders = languageOptions.placeholders ?? config?.placeholders ?? 'auto';
  const options = { layout, separator: languageOptions.separator ?? '.', ranges: true };
  if (placeholders !== 'none') options.placeholders = placeholders;
  return options;
}

const catalog = {
  fileType: 'text',
  lineStart: 1,
  columnStart: 0,
  nodeTypeKey: 'type',
  visitorKeys: VISITOR_KEYS,
  defaultLanguageOptions: {},
  validateLanguageOptions,

  parse(file, { languageOptions }) {
    const text = typeof file.body === 'string' ? file.body : new TextDecoder().decode(file.body);
    const options = scanOptions(file, languageOptions);
    const scan = scanCatalog(text, options);
    const end = text.length;
    // comparisons and fixes: what the rules work out once for the file (rules.js, fixes.js).
    return { ok: true, ast: { type: 'Catalog', scan, options, range: [0, end], comparisons: new Map(), fixes: new Map() } };
  },

  createSourceCode(file, { ast }) {
    const text = typeof file.body === 'string' ? file.body : new TextDecoder().decode(file.body);
    const sourceCode = new CatalogSourceCode({ text, ast });
    Object.defineProperty(ast, 'loc', { get: () => sourceCode.locOfRange(0, text.length), configurable: true });
    return sourceCode;
  },
};

module.exports = { catalog, scanOptions };
