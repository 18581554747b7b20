'use strict';
// The check before timing: every contender must give the same entries as the reference, or
// nothing is timed.

function decodedKey(raw) {
  try {
    return JSON.parse(`"${raw}"`);
  } catch {
    return raw;
  }
}

// Every contender against the reference (parseJson, or the first peer without the module).
// Sets input.entries. Returns a description of the first difference, or null.
function checkInput(input, contenders) {
  const withRows = contenders.filter((c) => c.collect);
  const reference = withRows.find((c) => c.positions);
  if (!reference) {
    input.entries = Object.keys(JSON.parse(input.text)).length;
    return null;
  }
  const expected = reference.collect(input);
  input.entries = expected.length;
  const show = (row) => JSON.stringify(row);
  for (const contender of withRows) {
    if (contender === reference) continue;
    const got = contender.collect(input);
    const count = Math.max(got.length, expected.length);
    for (let i = 0; i < count; ++i) {
      const want = expected[i];
      const have = got[i];
      let same = want !== undefined && have !== undefined;
      if (same) {
        const key = contender.keys === 'raw' ? want[0] : decodedKey(want[0]);
        same = key === have[0] && want[1] === have[1];
        if (same && contender.positions) same = want[2] === have[2] && want[3] === have[3];
      }
      if (!same) {
        return (
          `${input.name}: ${contender.name} differs from ${reference.name} at entry ${i} ` +
          `(${reference.name}: ${expected.length} entries, ${contender.name}: ${got.length})\n` +
          `  ${reference.name}: ${want === undefined ? '(none)' : show(want)}\n` +
          `  ${contender.name}: ${have === undefined ? '(none)' : show(have)}` +
          (contender.keys === 'raw' ? '' : '\n  (keys compared decoded)') +
          (contender.positions ? '' : '\n  (positions not compared: it gives none)')
        );
      }
    }
  }
  return null;
}

module.exports = { checkInput };
