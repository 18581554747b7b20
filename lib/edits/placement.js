'use strict';
// Where a new member goes in its object: after its nearest preceding sibling in `order` (an
// array of keys or paths, such as a base catalogue's keys; in ARB after that sibling's `@name`
// metadata when it follows it); before the object's first member when `order` has the new key
// but none of its preceding siblings (in ARB, after the leading `@@` settings); else last.
// Returns the index of the member it goes after (-1: first).

const { invalidArgType } = require('./errors');

function checkOrder(order, what) {
  if (!Array.isArray(order)) throw invalidArgType(`The "${what}" property`, 'an instance of Array', order);
  for (const key of order) {
    if (typeof key !== 'string' && !Array.isArray(key)) {
      throw invalidArgType(`The "${what}" property`, 'an array of strings or paths', order);
    }
  }
}

function orderPaths(doc, order) {
  return order.map((key) => (Array.isArray(key) ? key : doc.layout === 'nested' ? key.split(doc.separator) : [key]));
}

function startsWith(path, prefix, length) {
  if (path.length < length) return false;
  for (let d = 0; d < length; d++) if (path[d] !== prefix[d]) return false;
  return true;
}

// `path[depth]` is the name of the new member in `node`.
function placeAfter(doc, node, path, depth, order) {
  const { members } = node;
  const arb = doc.layout === 'arb';
  let leading = -1;
  while (arb && leading + 1 < members.length && String(members[leading + 1].name).startsWith('@@')) leading++;
  if (order === undefined) return members.length - 1;
  const paths = orderPaths(doc, order);
  const rank = paths.findIndex((candidate) => startsWith(candidate, path, depth + 1));
  if (rank < 0) return members.length - 1;
  for (let j = rank - 1; j >= 0; j--) {
    const candidate = paths[j];
    if (candidate.length <= depth || !startsWith(candidate, path, depth) || candidate[depth] === path[depth]) continue;
    const index = lastNamed(members, candidate[depth]);
    if (index < 0) continue;
    const metadata = arb ? lastNamed(members, `@${candidate[depth]}`) : -1;
    return metadata === index + 1 ? metadata : index;
  }
  return leading;
}

function lastNamed(members, name) {
  for (let k = members.length - 1; k >= 0; k--) if (members[k].name === name) return k;
  return -1;
}

module.exports = { checkOrder, placeAfter, lastNamed };
