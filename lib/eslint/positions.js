'use strict';
// Places in a catalogue text for ESLint: the scan gives a place as a line and a byte column
// (lines ended by line feeds alone, columns counting the bytes of the text's UTF-8 form, a lone
// surrogate as the 3 bytes of U+FFFD); ESLint wants UTF-16 offsets and 0-based columns of
// UTF-16 units. Findings come in text order, so one cursor that moves forward through the text
// converts all of a file's places in time linear in the text.

const LF = 0x0a;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;

/** The offsets at which the lines of `text` start, line 1 first. */
function lineStarts(text) {
  const starts = [0];
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
  return starts;
}

class Places {
  constructor(text) {
    this.text = text;
    this.starts = lineStarts(text);
    // The cursor: the offset of byte column `col` on line `line`.
    this.line = 1;
    this.col = 1;
    this.offset = 0;
  }

  /** The offset of the scan's place (line, byte column); past a line's end, its end. */
  offsetOf(line, col) {
    const { text, starts } = this;
    if (line < 1) return 0;
    if (line > starts.length) return text.length;
    if (line !== this.line || col < this.col) {
      this.line = line;
      this.col = 1;
      this.offset = starts[line - 1];
    }
    let { offset, col: at } = this;
    while (at < col && offset < text.length) {
      const c = text.charCodeAt(offset);
      if (c === LF) break;
      if (c < 0x80) at += 1;
      else if (c < 0x800) at += 2;
      else if (c >= 0xd800 && c <= 0xdbff && offset + 1 < text.length && isLow(text.charCodeAt(offset + 1))) {
        at += 4;
        offset += 1;
      } else at += 3;
      offset += 1;
    }
    this.col = at;
    this.offset = offset;
    return offset;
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

const isLow = (c) => c >= 0xdc00 && c <= 0xdfff;

/**
 * The end of the token that starts at `offset`: a string to its closing quote (or the end of
 * its line, when it is not closed there), else `known`'s end for that start (a placeholder),
 * else one character; an offset at the end of the text gives an empty range.
 */
function tokenEnd(text, offset, known) {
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
  const end = known?.()?.get(offset);
  if (end !== undefined) return end;
  return offset + (text.charCodeAt(offset) >= 0xd800 && text.charCodeAt(offset) <= 0xdbff && isLow(text.charCodeAt(offset + 1)) ? 2 : 1);
}

module.exports = { Places, lineStarts, tokenEnd };
