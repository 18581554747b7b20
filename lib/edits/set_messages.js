'use strict';
// setMessages(text, entries, options): the edits that set many messages at once, `entries` an
// iterable of [key, value] (an array of pairs, a Map, Object.entries(…)). The text they give is
// byte for byte what setMessage called once per entry, in the entries' order, each on the text
// the one before left, would give; they are worked out from one reading of the text, so that
// adding every missing key of a large catalogue takes time linear in the text and the entries
// (setMessage once per key reads the whole text each time).
//
// How: the objects an entry reaches are overlaid with the members added so far, each object's
// members kept as a linked list in text order (original and added), so that setMessage's
// placement (placement.js: after the nearest preceding sibling in `order`) is asked of the list
// as the text would then stand; the order is read once into a trie of its paths. The added
// members of each gap between original members become one insertion, written as plan.js writes
// one member (the separator the object uses, its indentation, one line or several); members
// added under a new object are that object's text. ARB metadata is setMessage's alone.
//
// The file's style (text_style.js) holds through the entries, but for its escaping of non-ASCII,
// which setMessage reads again from each text: an entry that writes the first raw non-ASCII
// character, or replaces the last escape, changes how the next ones are written. So the raw
// characters and escapes of the text as the entries leave it are counted, token by token. (The
// case of an escape's hex digits follows the file's first escape; in a file that mixes cases an
// entry that replaces that escape may write the next in the other case, as setMessage would not.)

const { invalidArgType, editError } = require('./errors');
const { readOptions, openCatalog, resolvePath, checkAddable, keyText, checkWellFormed } = require('./catalog_text');
const { memberIndent, between, isInline } = require('./plan');
const { lineLead } = require('./text_style');
const { encodeString } = require('./text_style');
const { objectText, valueText } = require('./build_text');
const { checkOrder } = require('./placement');

const OPTIONS = { order: checkOrder };

function makeSetMessages(scanCatalog) {
  return function setMessages(text, entries, options) {
    const chosen = readOptions(options, OPTIONS);
    const doc = openCatalog(scanCatalog, text, chosen);
    const list = readEntries(entries);
    const batch = new Batch(doc, chosen.order);
    for (let k = 0; k < list.length; k++) batch.set(list[k][0], list[k][1], k);
    return batch.edits();
  };
}

function readEntries(entries) {
  if (entries === null || typeof entries !== 'object' || typeof entries[Symbol.iterator] !== 'function') {
    throw invalidArgType('The "entries" argument', 'an iterable of [key, value] pairs', entries);
  }
  const list = [];
  for (const entry of entries) {
    if (!Array.isArray(entry) || entry.length < 2) {
      throw invalidArgType(`The "entries[${list.length}]" argument`, 'a [key, value] pair', entry);
    }
    if (typeof entry[1] !== 'string') throw invalidArgType(`The "entries[${list.length}][1]" argument`, 'of type string', entry[1]);
    checkWellFormed(entry[1], `argument 'entries[${list.length}][1]'`);
    list.push(entry);
  }
  return list;
}

// A member of an overlaid object, in its list: an original member (`index` in node.members) or
// an added one (`index` -1, `token` its name as written, with `leaf`, its value's token, or
// `object`, the overlay of a new object; `entry`: a new `messages` entry around its leaf).
function item(name, index) {
  return { name, index, token: undefined, prev: null, next: null, leaf: undefined, entry: false, object: undefined };
}

// An object as the entries so far leave it: `node` its tree node (null for a new object).
class Overlay {
  constructor(node) {
    this.node = node;
    this.head = null;
    this.tail = null;
    this.byName = new Map(); // the last member of each name, as a lookup by name finds
    this.added = false;
    if (node !== null) for (let k = 0; k < node.members.length; k++) this.append(item(node.members[k].name, k));
  }

  append(it) {
    this.insertAfter(this.tail, it);
  }

  // `after` null: before the first member.
  insertAfter(after, it) {
    it.prev = after;
    it.next = after === null ? this.head : after.next;
    if (it.next === null) this.tail = it;
    else it.next.prev = it;
    if (after === null) this.head = it;
    else after.next = it;
    this.byName.set(it.name, it);
    if (it.index < 0) this.added = true;
  }
}

class Batch {
  constructor(doc, order) {
    this.doc = doc;
    // Raw non-ASCII characters (a leading byte order mark aside) and non-ASCII escapes in the
    // text as the entries so far leave it.
    this.raw = countOf(RAW, doc.text.replace(/^\uFEFF/, ''));
    this.escapes = countOf(ESCAPE, doc.text);
    this.overlays = new Map(); // tree node → Overlay
    this.replaced = new Map(); // valueStart → { offset, length, content }
    this.order = order === undefined ? undefined : orderTrie(doc, order);
    // The path of a string key in nested: a message's that has it (setMessage asks the scan),
    // else its split; keys added here count as the scan would then have them.
    this.paths = new Map();
    if (doc.layout === 'nested' && !doc.plain) {
      for (const message of doc.scan) if (!this.paths.has(message.key)) this.paths.set(message.key, message.path);
    }
  }

  overlayOf(node) {
    let overlay = this.overlays.get(node);
    if (overlay === undefined) this.overlays.set(node, (overlay = new Overlay(node)));
    return overlay;
  }

  pathOf(key, k) {
    const what = `entries[${k}][0]`;
    if (typeof key !== 'string' || this.doc.layout !== 'nested') return resolvePath(this.doc, key, what);
    checkWellFormed(key, `argument '${what}'`);
    return this.paths.get(key) ?? key.split(this.doc.separator);
  }

  // The file's style as the text now stands.
  style() {
    const escapeNonAscii = this.raw === 0 && this.escapes > 0;
    const { style } = this.doc;
    return escapeNonAscii === style.escapeNonAscii ? style : { ...style, escapeNonAscii };
  }

  // A token goes from the text (-1) or into it (+1).
  count(token, sign) {
    if (token === undefined) return;
    this.raw += sign * countOf(RAW, token);
    this.escapes += sign * countOf(ESCAPE, token);
  }

  set(key, value, k) {
    const { doc } = this;
    const path = this.pathOf(key, k);
    let overlay = this.overlayOf(doc.root);
    for (let depth = 0; depth < path.length; depth++) {
      const segment = path[depth];
      const last = depth === path.length - 1;
      const node = overlay.node;
      const found = node === null || node.kind === 'object' || typeof segment === 'number' ? overlay.byName.get(segment) : undefined;
      if (found === undefined) {
        if (node !== null && node.kind !== 'object') throw notAnObject(doc, path, depth);
        checkAddable(path, depth, `entries[${k}][0]`, key);
        return this.add(overlay, path, depth, value);
      }
      const member = found.index >= 0 ? node.members[found.index] : undefined;
      if (last) return this.setFound(overlay, found, member, path, value);
      if (member !== undefined && member.value !== undefined) overlay = this.overlayOf(member.value);
      else if (found.object !== undefined) overlay = found.object;
      else throw notAnObject(doc, path, depth + 1);
    }
  }

  setFound(overlay, found, member, path, value) {
    const { doc } = this;
    if (member === undefined) {
      if (found.object !== undefined) throw notAMessage(doc, path, 'object');
      this.count(found.leaf, -1);
      found.leaf = this.leafText(value);
      this.count(found.leaf, 1);
      return;
    }
    if (doc.layout === 'messages') return this.setEntryMessage(member, value);
    if (member.value !== undefined) throw notAMessage(doc, path, member.value.kind);
    this.replace(member.valueStart, member.valueEnd, encodeString(value, this.style()));
  }

  // An existing `messages` entry: its `message` string set, added first in it, or the entry
  // made one where it is not an object.
  setEntryMessage(member, value) {
    const style = this.style();
    const entry = member.value;
    if (entry === undefined || entry.kind !== 'object') {
      this.replace(member.valueStart, member.valueEnd, valueText(style, { message: value }, '', true));
      return;
    }
    const overlay = this.overlayOf(entry);
    const found = overlay.byName.get('message');
    const token = encodeString(value, style);
    if (found === undefined) {
      const it = item('message', -1);
      it.token = encodeString('message', style);
      it.leaf = token;
      overlay.insertAfter(null, it);
      this.count(token, 1);
    } else if (found.index >= 0) this.replace(entry.members[found.index].valueStart, entry.members[found.index].valueEnd, token);
    else {
      this.count(found.leaf, -1);
      found.leaf = token;
      this.count(token, 1);
    }
  }

  replace(start, end, content) {
    const before = this.replaced.get(start);
    this.count(before === undefined ? this.doc.text.slice(start, end) : before.content, -1);
    this.count(content, 1);
    this.replaced.set(start, { offset: start, length: end - start, content });
  }

  // A leaf's value token (in `messages`, a new entry's message: its object is written with it).
  leafText(value) {
    return encodeString(value, this.style());
  }

  // path[depth…] added in `overlay`, with the new objects it needs.
  add(overlay, path, depth, value) {
    const style = this.style();
    const named = (name) => {
      const it = item(name, -1);
      it.token = encodeString(name, style);
      this.count(it.token, 1);
      return it;
    };
    const top = named(path[depth]);
    let at = top;
    for (let d = depth + 1; d < path.length; d++) {
      at.object = new Overlay(null);
      const child = named(path[d]);
      at.object.append(child);
      at = child;
    }
    at.leaf = this.leafText(value);
    at.entry = this.doc.layout === 'messages';
    this.count(at.leaf, 1);
    overlay.insertAfter(this.placeAfter(overlay, path, depth), top);
    if (this.doc.layout === 'nested' && !this.paths.has(keyText(path, this.doc.separator))) this.paths.set(keyText(path, this.doc.separator), path);
  }

  // placement.js's placeAfter, asked of the overlay's list: the member the new one goes after
  // (null: first).
  placeAfter(overlay, path, depth) {
    const arb = this.doc.layout === 'arb';
    let leading = null;
    if (arb) for (let it = overlay.head; it !== null && String(it.name).startsWith('@@'); it = it.next) leading = it;
    const { order } = this;
    if (order === undefined) return overlay.tail;
    const own = order.find(path, depth + 1);
    if (own === undefined) return overlay.tail;
    const rank = own.ranks[0];
    // The order's paths before `rank` under the same parent, nearest first.
    const siblings = order.find(path, depth).ranks;
    for (let s = firstAtLeast(siblings, rank) - 1; s >= 0; s--) {
      const candidate = order.paths[siblings[s]];
      if (candidate.length <= depth || candidate[depth] === path[depth]) continue;
      const found = overlay.byName.get(candidate[depth]);
      if (found === undefined) continue;
      const metadata = arb ? overlay.byName.get(`@${candidate[depth]}`) : undefined;
      return metadata !== undefined && found.next === metadata ? metadata : found;
    }
    return leading;
  }

  edits() {
    const { doc } = this;
    const edits = [...this.replaced.values()];
    for (const overlay of this.overlays.values()) if (overlay.added) objectEdits(doc, overlay, edits);
    edits.sort((a, b) => a.offset - b.offset || a.length - b.length);
    return mergeTouching(edits);
  }
}

// The index of the first of ascending `values` that is at least `value`.
function firstAtLeast(values, value) {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (values[mid] < value) low = mid + 1;
    else high = mid;
  }
  return low;
}

// The order's paths as placement.js reads them, in a trie of their prefixes: each trie node has
// the ranks (indices in the order, ascending) of the paths that start with its prefix.
function orderTrie(doc, order) {
  const paths = order.map((key) => (Array.isArray(key) ? key : doc.layout === 'nested' ? key.split(doc.separator) : [key]));
  const root = { ranks: [], children: new Map() };
  for (let j = 0; j < paths.length; j++) {
    let node = root;
    node.ranks.push(j);
    for (const segment of paths[j]) {
      let child = node.children.get(segment);
      if (child === undefined) node.children.set(segment, (child = { ranks: [], children: new Map() }));
      child.ranks.push(j);
      node = child;
    }
  }
  return {
    paths,
    // The trie node of path's first `length` segments, or undefined.
    find(path, length) {
      let node = root;
      for (let d = 0; d < length && node !== undefined; d++) node = node.children.get(path[d]);
      return node;
    },
  };
}

// The insertions of an object that has added members: each run of them between two original
// members (or before the first, after the last) as one edit, written as plan.js writes members.
function objectEdits(doc, overlay, out) {
  const { node } = overlay;
  const { members } = node;
  const indent = memberIndent(doc, node);
  const inline = isInline(doc, node);
  const separator = members.length > 0 ? between(doc, node) : inline ? ', ' : `,${doc.style.newline}${indent}`;
  const text = (it) => memberText(doc, it, indent, inline);
  if (members.length === 0) {
    const added = [];
    for (let it = overlay.head; it !== null; it = it.next) added.push(text(it));
    const joined = added.join(separator);
    const { newline } = doc.style;
    const body = inline ? joined : `${newline}${indent}${joined}${newline}${lineLead(doc.text, node.open)}`;
    out.push({ offset: node.open + 1, length: node.close - node.open - 1, content: body });
    return;
  }
  let run = [];
  const flush = (before) => {
    if (run.length === 0) return;
    if (before === null) {
      const at = members[0].keyStart;
      out.push({ offset: at, length: 0, content: run.join(separator) + separator });
    } else {
      out.push({ offset: members[before].valueEnd, length: 0, content: separator + run.join(separator) });
    }
    run = [];
  };
  let previous = null; // the original member before the current run
  for (let it = overlay.head; it !== null; it = it.next) {
    if (it.index < 0) {
      run.push(text(it));
      continue;
    }
    if (previous === null && run.length > 0) flush(null);
    else flush(previous);
    previous = it.index;
  }
  flush(previous);
}

// An added member's text at `indent`: a name and its value, a new object with its members; in
// `messages` a new top-level member is an entry, `{ "message": … }`, as valueText writes one.
function memberText(doc, it, indent, inline) {
  const { style } = doc;
  const name = it.token;
  if (it.object === undefined) {
    if (!it.entry) return name + style.colon + it.leaf;
    return name + style.colon + objectText(style, indent, inline || entriesInline(doc), () => `"message"${style.colon}${it.leaf}`);
  }
  const separator = (inner) => (inline ? ', ' : `,${style.newline}${inner}`);
  return (
    name +
    style.colon +
    objectText(style, indent, inline, (inner) => {
      const parts = [];
      for (let child = it.object.head; child !== null; child = child.next) parts.push(memberText(doc, child, inner, inline));
      return parts.join(separator(inner));
    })
  );
}

// Whether the file writes its `messages` entries on one line each (as its first one is).
function entriesInline(doc) {
  if (doc.entriesInline === undefined) {
    const first = doc.root.members.find((member) => member.value !== undefined && member.value.members.length > 0);
    doc.entriesInline = first !== undefined && !doc.text.slice(first.valueStart, first.valueEnd).includes('\n');
  }
  return doc.entriesInline;
}

const RAW = /[^\x00-\x7f]/g;
const ESCAPE = /\\u(?:00[89a-fA-F]|0[1-9a-fA-F]|[1-9a-fA-F])/g;

function countOf(pattern, text) {
  pattern.lastIndex = 0;
  let count = 0;
  while (pattern.exec(text) !== null) count++;
  return count;
}

function notAnObject(doc, path, depth) {
  return editError('ERR_MSGSCAN_NOT_AN_OBJECT', `"${keyText(path.slice(0, depth), doc.separator)}" is not an object: "${keyText(path, doc.separator)}" cannot be added under it`);
}

function notAMessage(doc, path, kind) {
  return editError('ERR_MSGSCAN_NOT_A_MESSAGE', `"${keyText(path, doc.separator)}" is an ${kind}, not a message`);
}

// Edits that touch (one ends where the next starts) become one, so that the list holds no two
// edits at one offset.
function mergeTouching(edits) {
  const out = [];
  for (const next of edits) {
    const last = out[out.length - 1];
    if (last !== undefined && last.offset + last.length === next.offset) {
      out[out.length - 1] = { offset: last.offset, length: last.length + next.length, content: last.content + next.content };
    } else {
      out.push(next);
    }
  }
  return out;
}

module.exports = { makeSetMessages };
