'use strict';
// The usage reader's result as both builds return it, [numbers, keys] (src/usage/usage_output.h):
// after one leading number, the stride, USAGE_STRIDE numbers per usage in the order of
// usage_fields, and the decoded keys one after another in one string. Read into plain records
// { rule, dynamic, key, start, end, line, col }, in the order of their starts.

// usage_fields' order.
const RULE = 0;
const DYNAMIC = 1;
const START = 2;
const END = 3;
const LINE = 4;
const COL = 5;
const KEY_END = 6;
const USAGE_STRIDE = 7;

function decodeUsages([numbers, keys]) {
  if (numbers[0] !== USAGE_STRIDE) throw new Error('msgscan: the usage result has another layout than lib/usage/decode.js reads');
  const usages = [];
  let keyStart = 0;
  for (let at = 1; at < numbers.length; at += USAGE_STRIDE) {
    const keyEnd = numbers[at + KEY_END];
    usages.push({
      rule: numbers[at + RULE],
      dynamic: numbers[at + DYNAMIC] === 1,
      key: keys.slice(keyStart, keyEnd),
      start: numbers[at + START],
      end: numbers[at + END],
      line: numbers[at + LINE],
      col: numbers[at + COL],
    });
    keyStart = keyEnd;
  }
  return usages;
}

module.exports = { decodeUsages };
