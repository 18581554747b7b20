'use strict';
// The placeholders of a browser extension's message: `$name$` (a name of the entry's
// `placeholders` object, compared without regard to case, so given in lower case), `$1`…`$9`
// (type positional), and `$$`, a literal dollar sign. A `$name$` that the entry does not declare
// is shown as it stands by the browser: the value is bad.
//
//   readMessages('$count$ files, $$5 each', ['count'])

const TOKEN = /\$(?:\$|([1-9])|([A-Za-z0-9_@]+)\$)/g;

function readMessages(value, declared) {
  const placeholders = [];
  if (!value.includes('$')) return { placeholders, error: null };
  TOKEN.lastIndex = 0;
  for (let match; (match = TOKEN.exec(value)) !== null; ) {
    const start = match.index;
    const end = start + match[0].length;
    if (match[1] !== undefined) {
      placeholders.push({ name: match[1], type: 'positional', start, end, line: 0, col: 0 });
    } else if (match[2] !== undefined) {
      const name = match[2].toLowerCase();
      if (declared === undefined || !declared.includes(name)) {
        return { placeholders, error: { offset: start, detail: `placeholder $${match[2]}$ is not declared`, name } };
      }
      placeholders.push({ name, type: 'argument', start, end, line: 0, col: 0 });
    }
  }
  return { placeholders, error: null };
}

module.exports = { readMessages };
