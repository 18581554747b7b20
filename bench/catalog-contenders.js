'use strict';
// The structured-catalogue contenders: what a user would write to get every message of a nested
// catalogue with its key and path, next to scanCatalog. Each gives { key, path, value } for
// every string reached through objects and arrays, in text order (scanCatalog adds line and col).

const jsonc = require('jsonc-parser');

// JSON.parse and a recursive walk, the path kept on a stack and copied into each message.
function walkCatalogue(text) {
  const out = [];
  const path = [];
  const walk = (value, key) => {
    if (typeof value === 'string') {
      out.push({ key, path: path.slice(), value });
    } else if (Array.isArray(value)) {
      for (let i = 0; i < value.length; i++) {
        path.push(i);
        walk(value[i], key === undefined ? `${i}` : `${key}.${i}`);
        path.pop();
      }
    } else if (value !== null && typeof value === 'object') {
      for (const name of Object.keys(value)) {
        path.push(name);
        walk(value[name], key === undefined ? name : `${key}.${name}`);
        path.pop();
      }
    }
  };
  walk(JSON.parse(text), undefined);
  return out;
}

// jsonc-parser's visitor, which hands each value its path.
function jsoncCatalogue(text) {
  const out = [];
  jsonc.visit(text, {
    onLiteralValue(value, _offset, _length, _line, _character, pathSupplier) {
      if (typeof value !== 'string') return;
      const path = pathSupplier();
      out.push({ key: path.join('.'), path, value });
    },
  });
  return out;
}

// A number from every field of every message, so that no work can be skipped.
function readAll(messages) {
  let sum = messages.length;
  for (const m of messages) sum += m.key.length + (m.path?.length ?? 0) + m.value.length + (m.line ?? 0) + (m.col ?? 0);
  return sum;
}

// readAll and the last character of each key and value too, as a print or a Map lookup reads
// them: a string made by concatenation is flattened on that first read, which readAll's lengths
// never ask for.
function carefulRead(messages) {
  let sum = messages.length;
  for (const m of messages) {
    const { key, value } = m;
    sum += key.length + key.charCodeAt(key.length - 1) + (m.path?.length ?? 0) + value.length + (m.line ?? 0) + (m.col ?? 0);
    if (value.length > 0) sum += value.charCodeAt(value.length - 1);
  }
  return sum;
}

module.exports = { walkCatalogue, jsoncCatalogue, readAll, carefulRead };
