'use strict';
// The placeholders of an i18next value: `{{name}}`, `{{name, format}}`, `{{- name}}` (written
// unescaped) and nesting `$t(key)` or `$t(key, { … })`, followed by the interpolations that its
// options hold. A `{{` that is never closed, or holds no name, is what i18next would leave on the
// screen as it stands: the value is bad.
//
//   readI18next('{{count}} files in $t(folder)')
//   // { placeholders: [{ name: 'count', type: 'argument', start: 0, end: 9 },
//   //                  { name: 'folder', type: 'nesting', start: 19, end: 29 }], error: null }

// The format names whose value is no longer a plain string once formatted.
const FORMAT_TYPES = { number: 'number', currency: 'number', datetime: 'date' };

function readI18next(value) {
  const placeholders = [];
  let at = 0;
  // The next of each kind, searched again only once passed: a long value is read once.
  let brace = value.indexOf('{{');
  let nesting = value.indexOf('$t(');
  for (;;) {
    if (brace >= 0 && brace < at) brace = value.indexOf('{{', at);
    if (nesting >= 0 && nesting < at) nesting = value.indexOf('$t(', at);
    if (brace < 0 && nesting < 0) return { placeholders, error: null };
    if (brace >= 0 && (nesting < 0 || brace < nesting)) {
      const read = interpolation(value, brace);
      if (read.error !== undefined) return { placeholders, error: read.error };
      placeholders.push(read.placeholder);
      at = read.placeholder.end;
    } else {
      const close = nestingEnd(value, nesting + 3);
      if (close < 0) return { placeholders, error: { offset: nesting, detail: "'$t(' without ')'" } };
      const inside = value.slice(nesting + 3, close);
      const comma = inside.indexOf(',');
      const name = (comma < 0 ? inside : inside.slice(0, comma)).trim();
      if (name === '') return { placeholders, error: { offset: nesting, detail: 'nesting without a key' } };
      placeholders.push({ name, type: 'nesting', start: nesting, end: close + 1, line: 0, col: 0 });
      // i18next interpolates the whole value before it nests: an interpolation in the options
      // (`$t(key, {"count": {{n}} })`) is one of the value's own.
      at = close + 1;
      for (let inner = value.indexOf('{{', nesting + 3); inner >= 0 && inner < close; ) {
        const read = interpolation(value, inner);
        if (read.error !== undefined) return { placeholders, error: read.error };
        placeholders.push(read.placeholder);
        at = Math.max(at, read.placeholder.end);
        inner = value.indexOf('{{', read.placeholder.end);
      }
    }
  }
}

// The interpolation `{{…}}` whose braces open at `brace`: { placeholder } or { error }.
function interpolation(value, brace) {
  const close = value.indexOf('}}', brace + 2);
  if (close < 0) return { error: { offset: brace, detail: "'{{' without '}}'" } };
  let inside = value.slice(brace + 2, close);
  if (inside.trimStart().startsWith('-')) inside = inside.trimStart().slice(1);
  const comma = inside.indexOf(',');
  const name = (comma < 0 ? inside : inside.slice(0, comma)).trim();
  if (name === '') return { error: { offset: brace, detail: 'placeholder without a name' } };
  const format = comma < 0 ? '' : inside.slice(comma + 1).trim().split('(')[0].trim();
  return { placeholder: { name, type: FORMAT_TYPES[format] ?? 'argument', start: brace, end: close + 2, line: 0, col: 0 } };
}

// The parenthesis that closes `$t(`, past the braces of an options object.
function nestingEnd(value, from) {
  let depth = 0;
  for (let i = from; i < value.length; i++) {
    const c = value.charCodeAt(i);
    if (c === 0x7b) depth++;
    else if (c === 0x7d) depth--;
    else if (c === 0x29 && depth <= 0) return i;
  }
  return -1;
}

module.exports = { readI18next };
