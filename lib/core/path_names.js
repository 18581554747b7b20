'use strict';
// basename and dirname over '/' and '\' alike (a page may be handed either kind of name), for
// the browser entry, where scripts/build-wasm.js puts this module in place of the node:path that
// compareCatalogs reads a locale from a file name with: basename(name) and
// basename(dirname(name)) are node:path's for a name with '/'.

const isSeparator = (c) => c === '/' || c === '\\';

// The end of the path less its trailing separators (a root keeps its own).
function trimmedEnd(path) {
  let end = path.length;
  while (end > 1 && isSeparator(path[end - 1])) end--;
  return end;
}

function lastSeparator(path, end) {
  for (let i = end - 1; i >= 0; i--) if (isSeparator(path[i])) return i;
  return -1;
}

function basename(path) {
  const end = trimmedEnd(path);
  if (end === 1 && isSeparator(path[0])) return '';
  return path.slice(lastSeparator(path, end) + 1, end);
}

function dirname(path) {
  const end = trimmedEnd(path);
  const cut = lastSeparator(path, end);
  if (cut < 0) return '.';
  let dirEnd = cut;
  while (dirEnd > 0 && isSeparator(path[dirEnd - 1])) dirEnd--;
  return dirEnd === 0 ? path[0] : path.slice(0, dirEnd);
}

module.exports = { basename, dirname };
