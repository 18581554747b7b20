'use strict';
// The placeholders of a vue-i18n value: named `{name}`, list `{0}` (type positional), literal
// `{'text'}` (no placeholder), linked `@:key`, `@.modifier:key` and `@:(key)` (type linked).
// Pipe-separated plural forms are read form by form: the pipes are text here. vue-i18n's
// compiler throws on a brace it cannot read (`{{tool}}`, `{}`, an unclosed `{`): bad values.
//
//   readVue('@:common.hello {name} | {0} items')

const NAMED = /^[\p{L}_$][\p{L}\p{N}_$-]*$/u;
const LIST = /^\d+$/;
const LITERAL = /^'[^']*'$/;
const LINKED = /@(?:\.([A-Za-z]+))?:(?:\(([^)]*)\)|([\p{L}\p{N}_.$-]*[\p{L}\p{N}_$-]))/uy;

function readVue(value) {
  const placeholders = [];
  for (let at = 0; at < value.length; at++) {
    const c = value.charCodeAt(at);
    if (c === 0x7b) {
      const close = value.indexOf('}', at + 1);
      const open = value.indexOf('{', at + 1);
      if (close < 0) return { placeholders, error: { offset: at, detail: "'{' without '}'" } };
      if (open >= 0 && open < close) return { placeholders, error: { offset: open, detail: "'{' inside a placeholder" } };
      const inside = value.slice(at + 1, close).trim();
      if (LIST.test(inside)) placeholders.push({ name: inside, type: 'positional', start: at, end: close + 1, line: 0, col: 0 });
      else if (NAMED.test(inside)) placeholders.push({ name: inside, type: 'argument', start: at, end: close + 1, line: 0, col: 0 });
      else if (!LITERAL.test(inside)) return { placeholders, error: { offset: at, detail: `unreadable placeholder {${inside}}` } };
      at = close;
    } else if (c === 0x7d) {
      return { placeholders, error: { offset: at, detail: "'}' without '{'" } };
    } else if (c === 0x40) {
      LINKED.lastIndex = at;
      const match = LINKED.exec(value);
      if (match === null) continue;
      const name = (match[2] ?? match[3]).trim();
      if (name === '') return { placeholders, error: { offset: at, detail: 'linked message without a key' } };
      placeholders.push({ name, type: 'linked', start: at, end: at + match[0].length, line: 0, col: 0 });
      at += match[0].length - 1;
    }
  }
  return { placeholders, error: null };
}

module.exports = { readVue };
