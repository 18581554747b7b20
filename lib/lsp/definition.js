'use strict';
// Go to definition and find references. A key's definition is its member in each catalogue that
// has it; its references are the translation calls of its project's sources that name it (and,
// when the client asks for the declaration too, the definitions), from a key in a source file or
// in a catalogue.

const { keyAt, messagesOf, usesOf } = require('./keys.js');
const { rangeOf } = require('./positions.js');

function definitions(workspace, found) {
  const out = [];
  for (const { file, read, message } of messagesOf(workspace, found.groups, found.key)) {
    if (message !== null) out.push({ uri: workspace.uriOf(file), range: rangeOf(read.document, message.keyStart, message.keyEnd) });
  }
  return out;
}

function definition(workspace, file, document, position) {
  const found = keyAt(workspace, file, document.offsetAt(position));
  return found === null ? null : definitions(workspace, found);
}

function references(workspace, file, document, position, includeDeclaration) {
  const found = keyAt(workspace, file, document.offsetAt(position));
  if (found === null) return null;
  const out = includeDeclaration ? definitions(workspace, found) : [];
  const seen = new Set();
  for (const group of found.groups) {
    for (const { file: source, entry, usage } of usesOf(workspace, found.project, group, found.key)) {
      if (usage.dynamic || seen.has(`${source}\n${usage.start}`)) continue;
      seen.add(`${source}\n${usage.start}`);
      out.push({ uri: workspace.uriOf(source), range: rangeOf(entry.document, usage.start, usage.end) });
    }
  }
  return out;
}

module.exports = { definition, references };
