'use strict';
// The one reader of the scans' result records (src/record/record_writer.h), whichever build
// wrote them. A build hands over its record as parts, [words, ...runs, text?]: the words in a
// Uint32Array, then each run of texts as one string (undefined where empty), then, for a scan of
// UTF-8 bytes, the string the offsets index. Every offset and name comes from the build's own
// table (its recordSchema, JSON text), read once: the header's, the descriptors', each kind's
// scalars, sections, fields and runs, the lists its numbers index, and the statuses with their
// errors. Standard JavaScript only.

// A list of names as { name: its index } (a plain object, which V8 keeps in its fast form; one
// without a prototype starts as a dictionary).
function indexes(names) {
  const out = {};
  names.forEach((name, i) => {
    out[name] = i;
  });
  return out;
}

function recordError(message, code) {
  const error = new Error(message);
  error.code = code;
  return error;
}

// The reader of one build's records; `schemaText` is the build's table.
function makeRecordReader(schemaText) {
  const schema = JSON.parse(schemaText);
  const H = indexes(schema.header);
  const S = indexes(schema.section);
  const R = indexes(schema.run);
  const encodings = schema.lists.runEncodings;

  // What a consumer reads a kind by: { id, name, scalars, sections: { name: { index, stride,
  // fields: { name: index } } }, runs: { name: index } }.
  const kinds = schema.kinds.map((kind, id) => {
    const sections = {};
    kind.sections.forEach(({ name, fields }, index) => {
      sections[name] = { index, stride: fields.length, fields: indexes(fields) };
    });
    return {
      id,
      name: kind.name,
      scalarNames: kind.scalars,
      scalars: indexes(kind.scalars),
      sectionNames: kind.sections.map((section) => section.name),
      sections,
      runNames: kind.runs,
      runs: indexes(kind.runs),
    };
  });
  const kindsByName = Object.fromEntries(kinds.map((kind) => [kind.name, kind]));

  function layout(name) {
    const kind = kindsByName[name];
    if (kind === undefined) throw new Error(`msgscan: the module writes no record of kind ${name}`);
    return kind;
  }

  // A status other than ok, thrown as the error the table gives it.
  function checkStatus(words) {
    if (words[H.version] !== schema.version) {
      throw new Error(`msgscan: a result record of version ${words[H.version]}, where ${schema.version} was expected`);
    }
    const status = words[H.status];
    if (status === 0) return;
    const known = schema.statuses[status];
    if (known === undefined) throw new Error(`msgscan: a result record with status ${status}`);
    throw recordError(known.message, known.code);
  }

  // The record in `parts`, of the kind `expected` (a layout), as { kind, words, scalars: { name:
  // value }, sections: { name: { offset, stride, count } }, runs: { name: { text, ends, count } } }
  // (a run's ends: where its `count` ends start among the words; its text a string, or the Array
  // of pieces runCursor reads). Throws a record's failure.
  function read(parts, expected) {
    const words = parts[0];
    checkStatus(words);
    const kind = kinds[words[H.kind]];
    if (kind === undefined || (expected !== undefined && kind !== expected)) {
      throw new Error(`msgscan: a result record of kind ${words[H.kind]}, where ${expected?.name} was expected`);
    }
    const scalars = {};
    const scalarCount = words[H.scalars];
    let at = schema.header.length;
    for (let i = 0; i < scalarCount; i++) scalars[kind.scalarNames[i]] = words[at + i];
    at += scalarCount;
    const sections = {};
    const { sectionNames } = kind;
    for (let i = 0, n = words[H.sections]; i < n; i++, at += schema.section.length) {
      const name = sectionNames[words[at + S.id]];
      const stride = words[at + S.stride];
      if (stride !== kind.sections[name].stride) {
        throw new Error(`msgscan: the ${name} of a result record have ${stride} fields, where ${kind.sections[name].stride} were expected`);
      }
      sections[name] = { offset: words[at + S.offset], stride, count: words[at + S.count] };
    }
    const runs = {};
    for (let i = 0, n = words[H.runs]; i < n; i++, at += schema.run.length) {
      runs[kind.runNames[i]] = { text: parts[1 + i], ends: words[at + R.ends], count: words[at + R.count] };
    }
    return { kind, words, scalars, sections, runs };
  }

  // Where a record's runs lie in a memory (a WebAssembly build's): [{ encoding, address, size,
  // ends, count }] in run order, read before the record is; checks its status.
  function runsIn(words) {
    checkStatus(words);
    const out = [];
    let at = schema.header.length + words[H.scalars] + words[H.sections] * schema.section.length;
    for (let i = 0, n = words[H.runs]; i < n; i++, at += schema.run.length) {
      out.push({
        encoding: encodings[words[at + R.encoding]],
        address: words[at + R.address],
        size: words[at + R.size],
        ends: words[at + R.ends],
        count: words[at + R.count],
      });
    }
    return out;
  }

  // The record's length in words, from its first words.
  const wordsOf = (header) => header[H.words];

  return { schema, lists: schema.lists, layout, read, runsIn, wordsOf, headerSize: schema.header.length };
}

// The texts of a run in order: each call of the function returned gives the next. A run comes as
// one string, or (a long one, from the native module) as an Array of strings that each hold a
// whole number of its texts.
function runCursor(record, name) {
  const { text, ends } = record.runs[name];
  const { words } = record;
  const pieces = Array.isArray(text) ? text : [text ?? ''];
  let piece = 0;
  let current = pieces[0];
  let base = 0; // the units of the pieces before the current one
  let limit = current.length;
  let start = 0;
  let at = ends;
  return function next() {
    const end = words[at++];
    while (end > limit) {
      base = limit;
      current = pieces[++piece];
      limit = base + current.length;
    }
    const out = current.slice(start - base, end - base);
    start = end;
    return out;
  };
}

// A run's texts, each sliced out of its string at its end.
function runTexts(record, name) {
  const run = record.runs[name];
  if (run === undefined || run.count === 0) return [];
  const next = runCursor(record, name);
  const texts = new Array(run.count);
  for (let i = 0; i < run.count; i++) texts[i] = next();
  return texts;
}

// The reader of a build's records (a native module or the WebAssembly build's scan, with its
// recordSchema), made once for each.
const readers = new WeakMap();
function recordReaderOf(build) {
  let reader = readers.get(build);
  if (reader === undefined) {
    reader = makeRecordReader(build.recordSchema);
    readers.set(build, reader);
  }
  return reader;
}

module.exports = { makeRecordReader, recordReaderOf, runCursor, runTexts };
