'use strict';
// removeMessages(text, keys, options): the edits that remove many messages at once, `keys` an
// iterable of keys or paths. The text they give is byte for byte what removeMessage called once
// per key, in the keys' order, each on the text the one before left, would give: ARB metadata
// goes with its message, an object left empty goes unless options.keepEmpty, and a key the
// text does not have (or no longer has) removes nothing, as it does for removeMessage. They are
// worked out from one reading of the text, so removing every extra key of a large catalogue
// takes time linear in the text and the keys (removeMessage once per key reads the whole text
// each time). With layout 'auto' the layout is read once, from the text given.
//
// How: each key is looked up in the objects as the removals so far leave them (a member removed
// is gone; a lookup by name is a map of each object's last member of that name), and all the
// removals are written by one Plan, whose runs of removed members are what removing them one
// by one leaves. A string key in `nested` names the path of the message that has it while that
// message is still there, else its split, as removeMessage's scan would say. Removing an array
// element renumbers the ones after it, so keys of which one may name an array element (a path
// with an index, the key of a message in an array) are removed one key at a time, as
// removeMessage removes them (the edits then are one replacement of the span that changed).

const { invalidArgType } = require('./errors');
const { readOptions, openCatalog, resolvePath, checkWellFormed } = require('./catalog_text');
const { Plan } = require('./plan');
const { applyEdits } = require('./apply_edits');

function makeRemoveMessages(scanCatalog, removeMessage) {
  return function removeMessages(text, keys, options) {
    const chosen = readOptions(options);
    const doc = openCatalog(scanCatalog, text, chosen);
    const list = readKeys(keys);
    const batch = new Batch(doc);
    if (list.some((key) => batch.reachesArray(key))) {
      // Each key checked first, so that a refusal names it as the keys' k-th.
      for (let k = 0; k < list.length; k++) batch.pathOf(list[k], k);
      return oneByOne(removeMessage, text, list, { ...chosen, layout: doc.layout });
    }
    for (let k = 0; k < list.length; k++) batch.remove(list[k], k);
    return batch.plan.edits({ keepEmpty: chosen.keepEmpty });
  };
}

function readKeys(keys) {
  if (keys === null || typeof keys !== 'object' || typeof keys[Symbol.iterator] !== 'function') {
    throw invalidArgType('The "keys" argument', 'an iterable of keys or paths', keys);
  }
  return [...keys];
}

// A Plan that finds an object's place in its parent by name (no object here has a name twice)
// where Plan searches the parent's members: with many objects emptied, or kept beside emptied
// ones, that search per object is quadratic.
class BatchPlan extends Plan {
  constructor(doc, place) {
    super(doc);
    this.place = place; // node → index of its member in its parent
  }

  pruneEmptied() {
    const byDepth = [];
    for (const node of this.removed.keys()) (byDepth[node.depth] ??= []).push(node);
    for (let depth = byDepth.length - 1; depth > 0; depth--) {
      for (const node of byDepth[depth] ?? []) {
        const emptied = this.removed.get(node).size === node.members.length && !this.inserted.has(node);
        if (!emptied || node.parent.kind !== 'object') continue;
        const parent = node.parent;
        if (!this.removed.has(parent)) (byDepth[parent.depth] ??= []).push(parent);
        this.remove(parent, this.place(node));
      }
    }
  }

  insideRemoved(node) {
    for (let child = node; child.parent !== undefined; child = child.parent) {
      const set = this.removed.get(child.parent);
      if (set !== undefined && set.has(this.place(child))) return true;
    }
    return false;
  }
}

class Batch {
  constructor(doc) {
    this.doc = doc;
    this.names = new Map(); // node → Map of name → index of the last member of that name
    this.plan = new BatchPlan(doc, (node) => this.byName(node.parent).get(node.member.name));
    // The path of each message's key in nested (the first message that has it, as a scan's
    // find gives), where a key may not be its path split.
    this.paths = new Map();
    if (doc.layout === 'nested' && !doc.plain) {
      for (const message of doc.scan) if (!this.paths.has(message.key)) this.paths.set(message.key, message.path);
    }
  }

  pathOf(key, k) {
    const what = `keys[${k}]`;
    if (typeof key !== 'string' || this.doc.layout !== 'nested') return resolvePath(this.doc, key, what);
    checkWellFormed(key, `argument '${what}'`);
    const path = this.paths.get(key);
    // A message removed is no longer in the scan of the text left.
    return path !== undefined && this.find(path) !== undefined ? path : key.split(this.doc.separator);
  }

  // Whether a key may name an array element: a path with an index, or the key of a message
  // inside an array. (A string segment names nothing in an array.)
  reachesArray(key) {
    if (this.doc.layout !== 'nested' || this.doc.plain) return false;
    const path = Array.isArray(key) ? key : this.paths.get(key);
    return path !== undefined && path.some((segment) => typeof segment === 'number');
  }

  remove(key, k) {
    const path = this.pathOf(key, k);
    const found = this.find(path);
    if (found === undefined) return;
    this.plan.remove(found.node, found.index);
    if (this.doc.layout === 'arb') {
      const metadata = this.indexOf(this.doc.root, `@${path[0]}`);
      if (metadata >= 0) this.plan.remove(this.doc.root, metadata);
    }
  }

  // The member that `path` names as the removals so far leave the text: { node, index }, or
  // undefined. (An object pruned for being left empty has every member removed, so a path
  // below it finds nothing; the object itself goes either way.)
  find(path) {
    let node = this.doc.root;
    for (let d = 0; ; d++) {
      if (node === undefined || node.kind !== 'object' || typeof path[d] !== 'string') return undefined;
      const index = this.indexOf(node, path[d]);
      if (index < 0) return undefined;
      if (d === path.length - 1) return { node, index };
      node = node.members[index].value;
    }
  }

  // The last member of `node` named `name` that is not removed, or -1 (a text with a name
  // given twice in an object is refused, so the last is the only one).
  indexOf(node, name) {
    const index = this.byName(node).get(name) ?? -1;
    return index >= 0 && this.plan.removed.get(node)?.has(index) ? -1 : index;
  }

  // Each name of `node`'s members → the index of the last member of that name.
  byName(node) {
    let byName = this.names.get(node);
    if (byName === undefined) {
      byName = new Map();
      for (let k = 0; k < node.members.length; k++) byName.set(node.members[k].name, k);
      this.names.set(node, byName);
    }
    return byName;
  }
}

// removeMessage once per key, the result as one edit of the span that changed.
function oneByOne(removeMessage, text, keys, options) {
  let current = text;
  for (let k = 0; k < keys.length; k++) current = applyEdits(current, removeMessage(current, keys[k], options));
  if (current === text) return [];
  let head = 0;
  while (head < current.length && text.charCodeAt(head) === current.charCodeAt(head)) head++;
  let tail = 0;
  const most = Math.min(text.length, current.length) - head;
  while (tail < most && text.charCodeAt(text.length - 1 - tail) === current.charCodeAt(current.length - 1 - tail)) tail++;
  return [{ offset: head, length: text.length - head - tail, content: current.slice(head, current.length - tail) }];
}

module.exports = { makeRemoveMessages };
