'use strict';
// A result record as lib/record.js reads it, in plain values that two builds can be compared by:
// the kind, the scalars, each section's rows and each run's texts. What only locates the record
// in its build's memory (a run's encoding, address and size) is left out.
const { runTexts } = require('../../lib/record.js');

function plainRecord(reader, parts) {
  const record = reader.read(parts);
  const sections = {};
  for (const [name, { offset, stride, count }] of Object.entries(record.sections)) {
    sections[name] = [...record.words.subarray(offset, offset + stride * count)];
  }
  const runs = {};
  for (const name of Object.keys(record.runs)) runs[name] = runTexts(record, name);
  return { kind: record.kind.name, scalars: record.scalars, sections, runs };
}

module.exports = { plainRecord };
