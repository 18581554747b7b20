'use strict';
// Ranges of a text in UTF-16 units (JavaScript's string offsets, as ESLint and the Language
// Server Protocol count), for the editors' front ends: every place comes as an offset (a scan
// problem's `offset`, a finding's `start` and `end`), so nothing here counts bytes.
//   tokenEnd(text, offset)   the end of the token a scan problem stands at
//   new LineTable(text)      .locOf(offset) → { line (from 1), column (from 0, UTF-16 units) }

const LF = 0x0a;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;

const isHigh = (c) => c >= 0xd800 && c <= 0xdbff;
const isLow = (c) => c >= 0xdc00 && c <= 0xdfff;

/**
 * The end of the token that starts at `offset`: a string to past its closing quote (or to the
 * end of its line, when it is not closed there), else one character (a surrogate pair whole);
 * an offset at the end of the text gives an empty range.
 */
function tokenEnd(text, offset) {
  if (offset >= text.length) return text.length;
  if (text.charCodeAt(offset) === QUOTE) {
    for (let i = offset + 1; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c === BACKSLASH) i += 1;
      else if (c === QUOTE) return i + 1;
      else if (c === LF) return i;
    }
    return text.length;
  }
  return offset + (isHigh(text.charCodeAt(offset)) && isLow(text.charCodeAt(offset + 1)) ? 2 : 1);
}

/** Lines of a text (ended by line feeds; a CR before one ends with its line), made once. */
class LineTable {
  constructor(text) {
    this.starts = [0];
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) this.starts.push(i + 1);
  }

  /** ESLint's { line (from 1), column (from 0, UTF-16 units) } of an offset. */
  locOf(offset) {
    const { starts } = this;
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (starts[mid] <= offset) low = mid;
      else high = mid - 1;
    }
    return { line: low + 1, column: offset - starts[low] };
  }
}

module.exports = { tokenEnd, LineTable };
