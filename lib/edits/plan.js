'use strict';
// Member removals and insertions, gathered per object and then written as the fewest text
// edits that give each object its new members: a removed run of members goes with the comma
// and white space that separated it from the next member (or, at an object's end, from the
// previous one), an inserted member goes after a kept member with the separator that object
// already uses (or before its first one), and an object that loses every member becomes `{}`
// or, in `nested` unless keepEmpty, goes from its parent as well. Every byte outside those
// ranges stays as it was.

const { lineLead } = require('./text_style');

class Plan {
  constructor(doc) {
    this.doc = doc;
    this.removed = new Map(); // node → Set of member indices
    this.inserted = new Map(); // node → { after, build(indent, inline) }
    this.replaced = []; // edits of tokens: { offset, length, content }
  }

  remove(node, index) {
    let set = this.removed.get(node);
    if (set === undefined) this.removed.set(node, (set = new Set()));
    set.add(index);
  }

  // New members after member `after` of `node` (-1: before its first), or, when that member
  // goes, after the kept member before it; `build(indent, inline)` gives their text for their
  // indentation, or for an object written on one line.
  insert(node, after, build) {
    this.inserted.set(node, { after, build });
  }

  replace(start, end, content) {
    this.replaced.push({ offset: start, length: end - start, content });
  }

  edits({ keepEmpty = false } = {}) {
    const { doc } = this;
    if (doc.layout === 'nested' && !keepEmpty) this.pruneEmptied();
    const edits = [...this.replaced];
    const nodes = new Set([...this.removed.keys(), ...this.inserted.keys()]);
    for (const node of nodes) {
      if (this.insideRemoved(node)) continue;
      objectEdits(doc, node, this.removed.get(node) ?? new Set(), this.inserted.get(node), edits);
    }
    return mergeTouching(edits.sort((a, b) => a.offset - b.offset || a.length - b.length));
  }

  // An object left with no member goes from its parent object, deepest first.
  pruneEmptied() {
    const byDepth = [];
    for (const node of this.removed.keys()) (byDepth[node.depth] ??= []).push(node);
    for (let depth = byDepth.length - 1; depth > 0; depth--) {
      for (const node of byDepth[depth] ?? []) {
        const emptied = this.removed.get(node).size === node.members.length && !this.inserted.has(node);
        if (!emptied || node.parent.kind !== 'object') continue;
        const parent = node.parent;
        if (!this.removed.has(parent)) (byDepth[parent.depth] ??= []).push(parent);
        this.remove(parent, parent.members.indexOf(node.member));
      }
    }
  }

  insideRemoved(node) {
    for (let child = node; child.parent !== undefined; child = child.parent) {
      const set = this.removed.get(child.parent);
      if (set !== undefined && set.has(child.parent.members.indexOf(child.member))) return true;
    }
    return false;
  }
}

// The text between a node's members: what stands between its first two, else a comma and the
// first member's line break and indentation, else ", ".
function between(doc, node) {
  const { text } = doc;
  const { members } = node;
  if (members.length >= 2) return text.slice(members[0].valueEnd, members[1].keyStart);
  if (members.length === 1 && !isInline(doc, node)) return `,${doc.style.newline}${lineLead(text, members[0].keyStart)}`;
  return ', ';
}

function isInline(doc, node) {
  if (node.members.length === 0) return !doc.style.multiline;
  return doc.text.lastIndexOf('\n', node.members[0].keyStart) < node.open;
}

// The indentation of a node's members.
function memberIndent(doc, node) {
  if (node.members.length > 0 && !isInline(doc, node)) return lineLead(doc.text, node.members[0].keyStart);
  return lineLead(doc.text, node.open) + doc.style.unit;
}

function objectEdits(doc, node, removed, insert, out) {
  const { text } = doc;
  const { members } = node;
  const kept = [];
  for (let k = 0; k < members.length; k++) if (!removed.has(k)) kept.push(k);
  const inline = isInline(doc, node);
  const added = insert === undefined ? undefined : insert.build(memberIndent(doc, node), inline);
  if (kept.length === 0) {
    if (members.length > 0 && added !== undefined) {
      out.push(edit(members[0].keyStart, members[members.length - 1].valueEnd, added));
    } else if (members.length > 0) {
      out.push(edit(node.open + 1, node.close, ''));
    } else if (added !== undefined) {
      const { newline } = doc.style;
      const body = inline ? added : `${newline}${memberIndent(doc, node)}${added}${newline}${lineLead(text, node.open)}`;
      out.push(edit(node.open + 1, node.close, body));
    }
    return;
  }
  for (let k = 0; k < members.length; k++) {
    if (!removed.has(k)) continue;
    let last = k;
    while (last + 1 < members.length && removed.has(last + 1)) last++;
    if (last + 1 < members.length) out.push(edit(members[k].keyStart, members[last + 1].keyStart, ''));
    else out.push(edit(members[k - 1].valueEnd, members[last].valueEnd, ''));
    k = last;
  }
  if (added !== undefined) {
    const separator = between(doc, node);
    let position = 0;
    while (position < kept.length && kept[position] <= insert.after) position++;
    if (position === 0) {
      const at = members[kept[0]].keyStart;
      out.push(edit(at, at, added + separator));
    } else {
      const at = members[kept[position - 1]].valueEnd;
      out.push(edit(at, at, separator + added));
    }
  }
}

function edit(start, end, content) {
  return { offset: start, length: end - start, content };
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

module.exports = { Plan, memberIndent, between, isInline };
