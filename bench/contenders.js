'use strict';
// What the benchmark runs: msgscan's functions, the parsers a user would pick instead, and the
// floor addon. Every contender has
//   run(input)     -> a number derived from the whole result (so no work can be skipped)
//   collect(input) -> the entries as [key, value, line, col] (line and col undefined where the
//                     contender gives no positions), for the check before timing
//   keys           -> 'raw' (as written between the quotes) or 'decoded' (JSON.parse's keys)
//
// Positions follow msgscan: the 1-based line and the 1-based UTF-8 byte column of the value's
// opening quote. The peers count in UTF-16 code units, so their columns are converted: the line
// start is the peer's offset minus its column, and the UTF-16 units between the two are counted
// as UTF-8 bytes. Keys are compared as written: msgscan never decodes keys, so each peer's key is
// the source slice between its quotes, not its decoded key.

const fs = require('fs');
// Counts UTF-8 bytes from a line start to an offset, both in UTF-16 units. Entries come in text
// order, so a later entry on the same line resumes where the previous one stopped: one-line
// (minified) catalogues cost one pass, not one pass per entry.
function makeByteColumns(text) {
  let lineStart = -1;
  let pos = 0;
  let bytes = 0;
  return (start, offset) => {
    if (start !== lineStart || offset < pos) {
      lineStart = start;
      pos = start;
      bytes = 0;
    }
    for (; pos < offset; ++pos) {
      const c = text.charCodeAt(pos);
      // A surrogate is half of a 4-byte character: 2 bytes each.
      bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c & 0xf800) === 0xd800 ? 2 : 3;
    }
    return bytes + 1;
  };
}

function jsoncEntries(visit, text) {
  const out = [];
  const column = makeByteColumns(text);
  let key;
  visit(text, {
    onObjectProperty(_name, offset, length) {
      key = text.slice(offset + 1, offset + length - 1);
    },
    onLiteralValue(value, offset, _length, startLine, startCharacter) {
      out.push({ key, value, line: startLine + 1, col: column(offset - startCharacter, offset) });
    },
  });
  return out;
}

function momoaEntries(parse, text) {
  const members = parse(text).body.members;
  const column = makeByteColumns(text);
  const out = new Array(members.length);
  for (let i = 0; i < members.length; ++i) {
    const { name, value } = members[i];
    const start = value.loc.start;
    out[i] = {
      key: text.slice(name.loc.start.offset + 1, name.loc.end.offset - 1),
      value: value.value,
      line: start.line,
      col: column(start.offset - start.column + 1, start.offset),
    };
  }
  return out;
}

function jsonToAstEntries(parse, text) {
  const properties = parse(text).children;
  const column = makeByteColumns(text);
  const out = new Array(properties.length);
  for (let i = 0; i < properties.length; ++i) {
    const { key, value } = properties[i];
    const start = value.loc.start;
    out[i] = {
      key: key.raw.slice(1, -1),
      value: value.value,
      line: start.line,
      col: column(start.offset - start.column + 1, start.offset),
    };
  }
  return out;
}

const sumKeyValue = (list) => {
  let sum = 0;
  for (let i = 0; i < list.length; ++i) {
    const m = list[i];
    sum += m.key.length + m.value.length;
  }
  return sum;
};

const sumAllFields = (list) => {
  let sum = 0;
  for (let i = 0; i < list.length; ++i) {
    const m = list[i];
    sum += m.key.length + m.value.length + m.line + m.col;
  }
  return sum;
};

const sumPairs = (pairs) => {
  let sum = 0;
  for (let i = 0; i < pairs.length; ++i) {
    const pair = pairs[i];
    sum += pair[0].length + pair[1].length;
  }
  return sum;
};

const asRows = (list) => list.map((m) => [m.key, m.value, m.line, m.col]);

// scanJson and scanJsonFile over the WebAssembly build, or null when it isn't built.
function wasmScanners() {
  const path = require('path');
  if (!fs.existsSync(path.join(__dirname, '..', 'wasm', 'msgscan.wasm'))) return null;
  const { makeNodeScanners } = require('../lib/node/files');
  return makeNodeScanners(require('../lib/wasm'));
}

// msgscan: the module's exports, or null when it isn't built; floors: { design, gc } addons or
// nulls. Names are what --contenders selects and what the tables show.
function makeContenders({ msgscan, floors }) {
  const jsonc = require('jsonc-parser');
  const momoa = require('@humanwhocodes/momoa');
  const jsonToAst = require('json-to-ast');
  const list = [];
  const add = (contender) => list.push({ keys: 'raw', positions: true, ...contender });

  if (msgscan) {
    const { parseJson, parseJsonFile } = msgscan;
    add({
      name: 'parseJson',
      run: (input) => parseJson(input.text).length,
      collect: (input) => asRows(parseJson(input.text)),
    });
    add({
      name: 'parseJson+key,value',
      run: (input) => sumKeyValue(parseJson(input.text)),
      collect: (input) => asRows(parseJson(input.text)),
    });
    add({
      name: 'parseJson+all',
      run: (input) => sumAllFields(parseJson(input.text)),
      collect: (input) => asRows(parseJson(input.text)),
    });
    // The same text with its braces turned into brackets holds no entry: what is left is the
    // string's conversion to UTF-8 and one search for a brace, the per-call part of parseJson.
    add({
      name: 'parseJson, no entries',
      run: (input) => parseJson(input.textWithoutEntries()).length,
      collect: null,
    });
    add({
      name: 'parseJsonFile+all',
      run: (input) => sumAllFields(parseJsonFile(input.path)),
      collect: (input) => asRows(parseJsonFile(input.path)),
    });
    if (msgscan.scanJson) {
      const { scanJson, scanJsonFile } = msgscan;
      add({
        name: 'scanJson+all',
        run: (input) => sumAllFields(scanJson(input.text)),
        collect: (input) => asRows(scanJson(input.text)),
      });
      add({
        name: 'scanJsonFile+all',
        run: (input) => sumAllFields(scanJsonFile(input.path)),
        collect: (input) => asRows(scanJsonFile(input.path)),
      });
    }
  }
  // A second copy of the package's scanJson, bound to the WebAssembly build: what a platform
  // without a native module runs.
  const wasm = wasmScanners();
  if (wasm) {
    add({
      name: 'scanJson+all (WebAssembly)',
      run: (input) => sumAllFields(wasm.scanJson(input.text)),
      collect: (input) => asRows(wasm.scanJson(input.text)),
    });
    add({
      name: 'scanJsonFile+all (WebAssembly)',
      run: (input) => sumAllFields(wasm.scanJsonFile(input.path)),
      collect: (input) => asRows(wasm.scanJsonFile(input.path)),
    });
  }
  add({
    name: 'jsonc-parser visit',
    run: (input) => jsoncEntries(jsonc.visit, input.text).length,
    collect: (input) => asRows(jsoncEntries(jsonc.visit, input.text)),
  });
  add({
    name: 'momoa',
    run: (input) => momoaEntries(momoa.parse, input.text).length,
    collect: (input) => asRows(momoaEntries(momoa.parse, input.text)),
  });
  add({
    name: 'json-to-ast',
    run: (input) => jsonToAstEntries(jsonToAst, input.text).length,
    collect: (input) => asRows(jsonToAstEntries(jsonToAst, input.text)),
  });
  add({
    name: 'JSON.parse+entries',
    keys: 'decoded',
    positions: false,
    run: (input) => sumPairs(Object.entries(JSON.parse(input.text))),
    collect: (input) => Object.entries(JSON.parse(input.text)),
  });
  add({
    name: 'readFile+JSON.parse+entries',
    keys: 'decoded',
    positions: false,
    run: (input) => sumPairs(Object.entries(JSON.parse(fs.readFileSync(input.path, 'utf8')))),
    collect: (input) => Object.entries(JSON.parse(fs.readFileSync(input.path, 'utf8'))),
  });
  // The floors make as many instances as the input has entries, and scan nothing.
  for (const [variant, name] of [['design', 'floor'], ['gc', 'floor (GC-time finalizers)']]) {
    const floor = floors[variant];
    if (!floor) continue;
    add({ name, run: (input) => floor.make(input.entries).length, collect: null });
  }
  return list;
}

module.exports = { makeContenders, makeByteColumns };
