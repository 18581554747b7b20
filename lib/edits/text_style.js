'use strict';
// How a catalogue text is written, read from the text itself so that what an edit adds looks
// like what is already there: its line end (CRLF when its first line ends so), its indentation
// unit (the first indented member's: tabs, or a number of spaces; two spaces when nothing is
// indented), the text between a member name and its value (": " as JSON.stringify writes it
// when no member shows another), whether the file is written on several lines, and whether it
// writes non-ASCII characters as \u escapes (only when it has such escapes and no raw non-ASCII
// character). The final newline, or its absence, is kept by never editing past the root's
// closing brace.

function detectStyle(text, root) {
  const lineFeed = text.indexOf('\n');
  const newline = lineFeed > 0 && text.charCodeAt(lineFeed - 1) === 0x0d ? '\r\n' : '\n';
  const multiline = lineFeed >= 0 && lineFeed < root.close;
  let unit = '  ';
  let colon = ': ';
  const first = firstMember(root);
  if (first !== undefined) {
    const { node, member } = first;
    colon = text.slice(member.keyEnd, member.valueStart);
    const indent = lineIndent(text, member.keyStart);
    const outer = lineIndent(text, node.open);
    if (indent !== undefined && outer !== undefined && indent.length > outer.length && indent.startsWith(outer)) {
      unit = indent.slice(outer.length);
    }
  }
  return { newline, unit, colon, multiline, escapeNonAscii: escapesNonAscii(text), upperHex: upperHex(text) };
}

// The first member of an object, depth first (the root's, or that of the first non-empty object).
function firstMember(root) {
  const stack = [root];
  while (stack.length > 0) {
    const node = stack.pop();
    if (node.kind === 'object' && node.members.length > 0) return { node, member: node.members[0] };
    for (let k = node.members.length - 1; k >= 0; k--) if (node.members[k].value) stack.push(node.members[k].value);
  }
  return undefined;
}

// The white space that opens the line holding `offset`, when only white space stands before it
// on its line; undefined otherwise.
function lineIndent(text, offset) {
  const start = text.lastIndexOf('\n', offset - 1) + 1;
  const before = text.slice(start, offset);
  return /^[ \t]*$/.test(before) ? before : undefined;
}

function escapesNonAscii(text) {
  if (/[^\x00-\x7f]/.test(text.replace(/^\uFEFF/, ''))) return false;
  return /\\u(?:00[89a-fA-F]|0[1-9a-fA-F]|[1-9a-fA-F])/.test(text);
}

function upperHex(text) {
  const match = /\\u([0-9a-fA-F]{4})/.exec(text);
  return match !== null && /[A-F]/.test(match[1]);
}

// A JSON string token for `value` in the file's style: what JSON.stringify writes (which
// escapes quotes, backslashes, control characters and lone surrogates), with every non-ASCII
// character escaped too when the file does so.
function encodeString(value, style) {
  const token = JSON.stringify(value);
  if (!style.escapeNonAscii) return token;
  return token.replace(/[^\x00-\x7f]/g, (c) => {
    const hex = c.charCodeAt(0).toString(16).padStart(4, '0');
    return `\\u${style.upperHex ? hex.toUpperCase() : hex}`;
  });
}

module.exports = { detectStyle, lineIndent, encodeString, escapesNonAscii, upperHex };

// The white space that opens the line holding `offset`.
function lineLead(text, offset) {
  const start = text.lastIndexOf('\n', offset - 1) + 1;
  return /^[ \t]*/.exec(text.slice(start, offset))[0];
}

module.exports.lineLead = lineLead;
