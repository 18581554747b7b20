'use strict';
// The usage reader's record as both builds return it (src/record/usage_record.h, lib/record.js):
// one row per usage, each key ending at its row's keyEnd in the keys' run. Read into plain
// records { rule, dynamic, key, start, end, line, col }, in the order of their starts.

const { recordReaderOf } = require('../record');

// `build`: the build whose scanUsages returned `parts` (its recordSchema says how to read them).
function decodeUsages(parts, build) {
  const reader = recordReaderOf(build);
  const record = reader.read(parts, reader.layout('usages'));
  const { fields: F } = reader.layout('usages').sections.usages;
  const { words, sections, runs } = record;
  const { offset, stride, count } = sections.usages;
  const keys = runs.keys.text ?? '';
  const usages = new Array(count);
  for (let k = 0, at = offset, keyStart = 0; k < count; k++, at += stride) {
    const keyEnd = words[at + F.keyEnd];
    usages[k] = {
      rule: words[at + F.rule],
      dynamic: words[at + F.dynamic] === 1,
      key: keys.slice(keyStart, keyEnd),
      start: words[at + F.start],
      end: words[at + F.end],
      line: words[at + F.line],
      col: words[at + F.col],
    };
    keyStart = keyEnd;
  }
  return usages;
}

module.exports = { decodeUsages };
