'use strict';
// sortCatalog(text, options): the edits that sort the members of every object by name
// (`options.order`: 'key', the default, in code-unit order of the decoded names; or an array
// of keys or paths, such as a base catalogue's keys, whose order comes first, the members it
// does not name after them in key order). In `nested` and `flat` every object is sorted (an
// array keeps its order); in `messages` and `arb` the top level only, whose inner objects are
// the entries' own; in `arb` the `@@` settings come first and each `@name` right after
// `name`. The sort is stable, so members of one name keep their order (and JSON.parse reads
// the same). An object whose order does not change is not edited; one that does is written
// again as its members' texts in their new places with the separators of the old places, so
// every member keeps its own text and the object its layout.

const { invalidArgValue, editError } = require('./errors');
const { readOptions, openCatalog } = require('./catalog_text');
const { checkOrder } = require('./placement');

// Objects deeper than this are refused rather than sorted: the sort recurses.
const MAX_DEPTH = 2000;

function checkSortOrder(order, what) {
  if (order === 'key') return;
  if (typeof order === 'string') throw invalidArgValue(`property '${what}'`, "must be 'key' or an array of keys", order);
  checkOrder(order, what);
}

function makeSortCatalog(scanCatalog) {
  return function sortCatalog(text, options) {
    const chosen = readOptions(options, { order: checkSortOrder });
    const doc = openCatalog(scanCatalog, text, chosen, { allowDuplicates: true, ranges: false });
    const { root } = doc;
    const deep = tooDeep(root);
    if (deep !== undefined) {
      throw editError('ERR_MSGSCAN_TOO_DEEP', `The catalogue nests deeper than ${MAX_DEPTH} levels, which sortCatalog does not sort`, {
        offset: deep.open,
      });
    }
    const ranks = Array.isArray(chosen.order) ? rankTable(doc, chosen.order) : undefined;
    const sorter = new Sorter(doc, ranks);
    const edits = [];
    sorter.collect(root, undefined, edits);
    return edits;
  };
}

function tooDeep(root) {
  const stack = [root];
  while (stack.length > 0) {
    const node = stack.pop();
    if (node.depth > MAX_DEPTH) return node;
    for (const member of node.members) if (member.value !== undefined) stack.push(member.value);
  }
  return undefined;
}

// The first index in `order` of every path prefix that it names, keyed by the prefix's
// segments joined with NUL (which no separator splits).
function rankTable(doc, order) {
  const ranks = new Map();
  order.forEach((key, index) => {
    const path = Array.isArray(key) ? key : doc.layout === 'nested' ? key.split(doc.separator) : [key];
    let prefix = '';
    for (let d = 0; d < path.length; d++) {
      prefix = d === 0 ? String(path[0]) : `${prefix}\u0000${path[d]}`;
      if (!ranks.has(prefix)) ranks.set(prefix, index);
    }
  });
  return ranks;
}

class Sorter {
  constructor(doc, ranks) {
    this.doc = doc;
    this.ranks = ranks;
    this.deep = doc.layout === 'nested' || doc.layout === 'flat';
    this.arb = doc.layout === 'arb';
    // By name alone: no rank to look up (so no path prefix to build) and no ARB grouping.
    this.byName = ranks === undefined && !this.arb;
  }

  // The edits of `node` and what it holds, at `prefix` (the node's path joined with NUL).
  collect(node, prefix, out) {
    const order = this.order(node, prefix);
    if (order !== undefined) {
      const { members } = node;
      out.push({
        offset: members[0].keyStart,
        length: members[members.length - 1].valueEnd - members[0].keyStart,
        content: this.membersText(node, prefix, order),
      });
      return;
    }
    if (!this.deep) return;
    for (const member of node.members) {
      if (member.value !== undefined) this.collect(member.value, this.byName ? undefined : childPrefix(prefix, member.name), out);
    }
  }

  // The member indices of `node` in sorted order, or undefined when that is their order now.
  order(node, prefix) {
    const { members } = node;
    const count = members.length;
    if (node.kind !== 'object' || count < 2 || (!this.deep && node.depth > 0)) return undefined;
    if (this.byName) return nameOrder(members);
    const keys = new Array(count);
    for (let k = 0; k < count; k++) keys[k] = this.sortKey(members[k].name, prefix);
    let sorted = true;
    for (let k = 1; k < count && sorted; k++) sorted = compareKeys(keys[k - 1], keys[k]) <= 0;
    if (sorted) return undefined;
    const order = Array.from({ length: count }, (_, k) => k);
    return order.sort((a, b) => compareKeys(keys[a], keys[b]) || a - b);
  }

  // group (ARB settings first), rank in options.order, name, and in ARB metadata after its message.
  sortKey(name, prefix) {
    let group = 1;
    let metadata = 0;
    if (this.arb && name.startsWith('@')) {
      if (name.startsWith('@@')) group = 0;
      else {
        name = name.slice(1);
        metadata = 1;
      }
    }
    const rank = this.ranks === undefined ? Infinity : (this.ranks.get(childPrefix(prefix, name)) ?? Infinity);
    return new SortKey(group, rank, name, metadata);
  }

  membersText(node, prefix, order) {
    const { text } = this.doc;
    const { members } = node;
    let out = '';
    for (let slot = 0; slot < members.length; slot++) {
      out += this.memberText(members[order[slot]], prefix);
      if (slot + 1 < members.length) out += text.slice(members[slot].valueEnd, members[slot + 1].keyStart);
    }
    return out;
  }

  // A member's text with what its value holds sorted.
  memberText(member, prefix) {
    const { text } = this.doc;
    const value = member.value;
    if (value === undefined || !this.deep || value.members.length === 0) return text.slice(member.keyStart, member.valueEnd);
    const inner = this.byName ? undefined : childPrefix(prefix, member.name);
    const { members } = value;
    const order = this.order(value, inner) ?? members.map((_, index) => index);
    return (
      text.slice(member.keyStart, members[0].keyStart) +
      this.membersText(value, inner, order) +
      text.slice(members[members.length - 1].valueEnd, member.valueEnd)
    );
  }
}

function childPrefix(prefix, name) {
  return prefix === undefined ? String(name) : `${prefix}\u0000${name}`;
}

// The member indices in code-unit order of their names (stable), or undefined when that is
// their order now: what the keys compare to when there are neither ranks nor ARB groups.
function nameOrder(members) {
  const count = members.length;
  let sorted = true;
  for (let k = 1; k < count && sorted; k++) sorted = members[k - 1].name <= members[k].name;
  if (sorted) return undefined;
  // The default sort compares code units, as `<` does, and runs without a comparator's calls;
  // members of one name then take their places in text order.
  const names = new Array(count);
  const indices = new Map();
  for (let k = 0; k < count; k++) {
    const name = members[k].name;
    names[k] = name;
    const same = indices.get(name);
    if (same === undefined) indices.set(name, k);
    else if (typeof same === 'number') indices.set(name, [same, k]);
    else same.push(k);
  }
  names.sort();
  const order = new Array(count);
  for (let slot = 0; slot < count; ) {
    const same = indices.get(names[slot]);
    if (typeof same === 'number') order[slot++] = same;
    else for (const k of same) order[slot++] = k;
  }
  return order;
}

class SortKey {
  constructor(group, rank, name, metadata) {
    this.group = group;
    this.rank = rank;
    this.name = name;
    this.metadata = metadata;
  }
}

function compareKeys(a, b) {
  if (a.group !== b.group) return a.group - b.group;
  if (a.rank !== b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.name !== b.name) return a.name < b.name ? -1 : 1;
  return a.metadata - b.metadata;
}

module.exports = { makeSortCatalog };
