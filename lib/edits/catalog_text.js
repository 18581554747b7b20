'use strict';
// A catalogue text opened for editing: its scan (messages with ranges, the layout used), its
// objects (tree.js) and its style (text_style.js), each read on first use. Opening refuses a
// text the scan finds a syntax problem in (ERR_MSGSCAN_SYNTAX), and, unless the operation
// itself resolves them, one with a member name given twice or a key reached by two paths
// (ERR_MSGSCAN_DUPLICATE_KEY): an edit of such a text cannot say which member it meant.
//
// Where the layout is named, the strict reader's tape alone is read first: a text it reads
// whole, with no member name given twice in an object, none holding the separator and no array,
// can have neither problem, and the edit needs no message object (the scan is made only if the
// operation asks for it). Any other text is opened through the scan, which words its refusal.

const { invalidArgType, invalidArgValue, editError } = require('./errors');
const { readTree } = require('./tree');
const { readStructure } = require('../structure');
const { detectStyle } = require('./text_style');

const LAYOUTS = ['auto', 'flat', 'nested', 'messages', 'arb'];
const SYNTAX = new Set(['not-an-object', 'unexpected-end', 'bad-escape', 'control-character', 'skipped-text']);
const AMBIGUOUS = new Set(['duplicate-key', 'key-collision']);

// Validates the options every edit function takes (layout, separator, keepEmpty) and the ones
// given in `extra` ({ name: check(value) → error message or undefined }).
function readOptions(options, extra = {}) {
  if (options === undefined) options = {};
  if (typeof options !== 'object' || options === null || Array.isArray(options)) {
    throw invalidArgType('The "options" argument', 'of type object', options);
  }
  const { layout = 'auto', separator = '.', keepEmpty = false } = options;
  if (typeof layout !== 'string') throw invalidArgType('The "options.layout" property', 'of type string', layout);
  if (!LAYOUTS.includes(layout)) {
    throw invalidArgValue("property 'options.layout'", `must be one of: ${LAYOUTS.map((l) => `'${l}'`).join(', ')}`, layout);
  }
  if (typeof separator !== 'string') {
    throw invalidArgType('The "options.separator" property', 'of type string', separator);
  }
  if (separator === '') throw invalidArgValue("property 'options.separator'", 'must not be empty', separator);
  if (typeof keepEmpty !== 'boolean') {
    throw invalidArgType('The "options.keepEmpty" property', 'of type boolean', keepEmpty);
  }
  for (const [name, check] of Object.entries(extra)) {
    if (options[name] !== undefined) check(options[name], `options.${name}`);
  }
  return { ...options, layout, separator, keepEmpty };
}

function openCatalog(scanCatalog, text, options, { allowDuplicates = false, ranges = true } = {}) {
  if (typeof text !== 'string') throw invalidArgType('The "text" argument', 'of type string', text);
  const read = () => scanCatalog(text, { layout: options.layout, separator: options.separator, ranges });
  const tape = options.layout === 'auto' ? null : plainTape(text, options.separator, allowDuplicates);
  if (tape !== null) {
    let scan;
    let root;
    let style;
    return {
      text,
      get scan() {
        return (scan ??= read());
      },
      layout: options.layout,
      separator: options.separator,
      // Every key is its path joined: no name holds the separator, no array is there.
      plain: !allowDuplicates,
      tape,
      get root() {
        return (root ??= readTree(text, tape));
      },
      get style() {
        return (style ??= detectStyle(text, this.root));
      },
    };
  }
  const scan = read();
  for (const problem of scan.problems) {
    const at = `at line ${problem.line}, column ${problem.col}`;
    const fields = { reason: problem.reason, line: problem.line, col: problem.col, offset: problem.offset };
    if (SYNTAX.has(problem.reason)) {
      throw editError('ERR_MSGSCAN_SYNTAX', `The catalogue cannot be edited: ${problem.reason} ${at}`, fields);
    }
    if (!allowDuplicates && AMBIGUOUS.has(problem.reason)) {
      throw editError(
        'ERR_MSGSCAN_DUPLICATE_KEY',
        `The catalogue cannot be edited: ${problem.reason} "${problem.key}" ${at} (removeDuplicates keeps the member that is read)`,
        { ...fields, key: problem.key },
      );
    }
  }
  let root;
  let style;
  return {
    text,
    scan,
    layout: scan.layout,
    separator: options.separator,
    plain: false,
    get root() {
      return (root ??= readTree(text));
    },
    get style() {
      return (style ??= detectStyle(text, this.root));
    },
  };
}

// The tape of a text that the reader reads whole and whose member names can give no duplicate
// or colliding key (with `allowDuplicates`, any names); null for any other text.
function plainTape(text, separator, allowDuplicates) {
  const tape = readStructure(text, undefined, separator);
  if (tape === null || tape.fault !== null) return null;
  const { arrays, repeatedName, separatedName } = tape.summary;
  if (!allowDuplicates && (arrays > 0 || repeatedName || separatedName)) return null;
  return tape;
}

// The tape index of the name of the member `name` of the object at tape index `object`, or -1.
function tapeMember(text, tape, object, name) {
  const end = tape.next(object);
  for (let i = object + 1; i < end; i = tape.next(i + 1)) {
    const start = tape.begin(i) + 1;
    const same = tape.escaped(i)
      ? JSON.parse(text.slice(start - 1, tape.end(i))) === name
      : tape.end(i) - 1 - start === name.length && text.startsWith(name, start);
    if (same) return i;
  }
  return -1;
}

// The tape index of the object that holds the last segment of `path`, following the others
// through objects; -1 where one is missing or not an object.
function tapeHolder(text, tape, path) {
  let object = 0;
  for (let d = 0; d < path.length - 1; d++) {
    const name = tapeMember(text, tape, object, path[d]);
    if (name < 0 || tape.kind(name + 1) !== 'object') return -1;
    object = name + 1;
  }
  return object;
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

// A name or value that a catalogue can hold: a lone surrogate has no UTF-8 form, and its
// escape is a bad-escape to the scan.
function checkWellFormed(text, what) {
  if (LONE_SURROGATE.test(text)) throw invalidArgValue(what, 'must not hold a lone surrogate', text);
}

// The path a key names: an array as given; in `nested` a string is the key of a message that
// has it, else split at the separator; in the other layouts a string is one member name.
function resolvePath(doc, key, what) {
  let path;
  if (Array.isArray(key)) {
    if (key.length === 0) throw invalidArgValue(`argument '${what}'`, 'must not be an empty path', key);
    for (const segment of key) {
      const ok = typeof segment === 'string' || (Number.isInteger(segment) && segment >= 0 && doc.layout === 'nested');
      if (!ok) throw invalidArgValue(`argument '${what}'`, 'must hold member names (and, in nested, array indices)', key);
    }
    path = key;
    for (const segment of key) if (typeof segment === 'string') checkWellFormed(segment, `argument '${what}'`);
  } else if (typeof key === 'string') {
    if (doc.layout !== 'nested') path = [key];
    else if (doc.plain) path = key.split(doc.separator);
    else path = doc.scan.find((message) => message.key === key)?.path ?? key.split(doc.separator);
  } else {
    throw invalidArgType(`The "${what}" argument`, 'of type string or an instance of Array', key);
  }
  if (typeof key === 'string') checkWellFormed(key, `argument '${what}'`);
  if (doc.layout !== 'nested' && path.length !== 1) {
    throw invalidArgValue(`argument '${what}'`, `must be one member name in the ${doc.layout} layout`, key);
  }
  return path;
}

// Follows `path` from the root as far as it exists: { nodes, indices } with nodes[d] the node
// holding segment d and indices[d] its member there, up to the first missing segment.
function locate(root, path) {
  const nodes = [];
  const indices = [];
  let node = root;
  for (const segment of path) {
    if (node === undefined) break;
    let index = -1;
    if (node.kind === 'object' ? typeof segment === 'string' : typeof segment === 'number') {
      for (let k = node.members.length - 1; k >= 0; k--) {
        if (node.members[k].name === segment) {
          index = k;
          break;
        }
      }
    }
    nodes.push(node);
    indices.push(index);
    if (index < 0) break;
    node = node.members[index].value;
  }
  return { nodes, indices, found: indices.length === path.length && indices[indices.length - 1] >= 0 };
}

// A new member is named by a string: an array index among the segments that do not exist yet
// would be written as a bare number, which is no JSON member name.
function checkAddable(path, depth, what, key) {
  for (let d = depth; d < path.length; d++) {
    if (typeof path[d] === 'number') {
      throw invalidArgValue(`argument '${what}'`, `names an array element (${path[d]}) that the text does not have: a new member needs a string name`, key);
    }
  }
}

function keyText(path, separator) {
  return path.join(separator);
}

module.exports = { readOptions, openCatalog, resolvePath, locate, checkAddable, keyText, checkWellFormed, tapeMember, tapeHolder };
