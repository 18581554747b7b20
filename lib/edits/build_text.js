'use strict';
// The text of new members, in the file's style (text_style.js): names and strings encoded as
// the file writes them, its colon, and objects laid out over lines at the indentation given
// (or on one line, `inline`, as the object they go into is written).

const { encodeString } = require('./text_style');

// `"name": value` for the path `names` (objects created for all but the last name), with the
// last member's value text from `leaf(indent, inline)`.
function memberChain(style, names, leaf, colon = style.colon) {
  return function build(indent, inline) {
    const step = (d, at) => {
      const token = encodeString(names[d], style);
      if (d === names.length - 1) return token + colon + leaf(at, inline);
      return token + style.colon + objectText(style, at, inline, (inner) => step(d + 1, inner));
    };
    return step(0, indent);
  };
}

// An object whose members' text `inner(indent)` gives.
function objectText(style, indent, inline, inner) {
  if (inline) return `{${inner(indent)}}`;
  const deeper = indent + style.unit;
  return `{${style.newline}${deeper}${inner(deeper)}${style.newline}${indent}}`;
}

// A JSON value (ARB metadata) in the file's style.
function valueText(style, value, indent, inline) {
  if (typeof value === 'string') return encodeString(value, style);
  if (Array.isArray(value)) {
    if (value.length === 0) return '[]';
    const items = (at) => value.map((item) => valueText(style, item, at, inline)).join(inline ? ', ' : `,${style.newline}${at}`);
    return inline ? `[${items(indent)}]` : `[${style.newline}${indent + style.unit}${items(indent + style.unit)}${style.newline}${indent}]`;
  }
  if (typeof value === 'object' && value !== null) {
    const entries = Object.entries(value).filter(([, item]) => item !== undefined);
    if (entries.length === 0) return '{}';
    return objectText(style, indent, inline, (at) =>
      entries
        .map(([name, item]) => encodeString(name, style) + style.colon + valueText(style, item, at, inline))
        .join(inline ? ', ' : `,${style.newline}${at}`),
    );
  }
  return JSON.stringify(value) ?? 'null';
}

// Members built one after another, separated as members on their own lines are (or `, `).
function joined(style, builds) {
  return (indent, inline) => builds.map((build) => build(indent, inline)).join(inline ? ', ' : `,${style.newline}${indent}`);
}

module.exports = { memberChain, objectText, valueText, joined };
