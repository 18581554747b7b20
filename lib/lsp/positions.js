'use strict';
// Places in a text as the protocol has them: UTF-16 offsets, and { line, character } in UTF-16
// units (the protocol's default encoding, the one this server offers). The scans give UTF-16
// offsets for messages and problems; the checks across locales give a line and a byte column
// (lines ended by line feeds alone, a column counting UTF-8 bytes), which ColumnCursor turns
// into an offset. A place becomes a range over the token that starts there: a whole
// string with its quotes, else one character.

/** The offsets where the lines of `text` start (after each line feed). */
function lineStarts(text) {
  const starts = [0];
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) starts.push(at + 1);
  return starts;
}

/**
 * UTF-16 offsets of 1-based lines and byte columns of one text, clamped to it. Findings come in
 * text order, often many on one line (a minified catalogue is one line): each walk starts where
 * the last one ended when it is on the same line at or after it, else at its line's start, so
 * places asked for in text order cost one pass over the text in all. `walked` counts the units
 * walked.
 */
class ColumnCursor {
  constructor(text, starts = lineStarts(text)) {
    this.text = text;
    this.starts = starts;
    this.line = -1; // no walk yet
    this.col = 0;
    this.offset = 0;
    this.walked = 0;
  }

  offsetOf(line, col) {
    const { text } = this;
    if (line > this.starts.length) return text.length;
    let at;
    let bytes;
    if (line === this.line && col >= this.col) [at, bytes] = [this.offset, this.col];
    else [at, bytes] = [this.starts[Math.max(line, 1) - 1], 1];
    while (bytes < col && at < text.length && text.charCodeAt(at) !== 0x0a) {
      const c = text.codePointAt(at);
      bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
      at += c >= 0x10000 ? 2 : 1;
      this.walked += 1;
    }
    [this.line, this.col, this.offset] = [line, bytes, at];
    return at;
  }
}

/** The UTF-16 offset of 1-based `line` and byte column `col` in `text`, clamped to the text. */
function byteColumnOffset(text, line, col) {
  return new ColumnCursor(text).offsetOf(line, col);
}

/** The end of the token at `start`: past a string's closing quote (or its line), else one unit on. */
function tokenEnd(text, start) {
  if (start >= text.length) return start;
  if (text.charCodeAt(start) !== 0x22) return start + 1;
  for (let at = start + 1; at < text.length; at++) {
    const c = text.charCodeAt(at);
    if (c === 0x5c) at++;
    else if (c === 0x22) return at + 1;
    else if (c === 0x0a) return at;
  }
  return text.length;
}

/** [start, end) of the key or value of a scanned catalogue ({ text, scan }) that starts at `offset`, else of the token there. */
function placeAt(read, offset) {
  // The messages are in text order: the last whose key starts at or before `offset`.
  const { scan } = read;
  let low = 0;
  let high = scan.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (scan[mid].keyStart <= offset) low = mid;
    else high = mid - 1;
  }
  const m = scan[low];
  if (m !== undefined && m.keyStart === offset) return [offset, m.keyEnd];
  if (m !== undefined && m.valueStart === offset) return [offset, m.valueEnd];
  return [offset, tokenEnd(read.text, offset)];
}

/**
 * [start, end) of what stands at a line and byte column of a scanned catalogue: the value (or,
 * with `onKey`, the key) of `message` when the place is its value's, else the token there, found
 * by the catalogue's ColumnCursor (made once and kept on it).
 */
function placeAtColumn(read, line, col, message = null, onKey = false) {
  if (message !== null && message.line === line && message.col === col) {
    return onKey ? [message.keyStart, message.keyEnd] : [message.valueStart, message.valueEnd];
  }
  read.cursor ??= new ColumnCursor(read.text);
  return placeAt(read, read.cursor.offsetOf(line, col));
}

/** The protocol range of offsets [start, end) in a TextDocument. */
function rangeOf(document, start, end) {
  return { start: document.positionAt(start), end: document.positionAt(end) };
}

module.exports = { ColumnCursor, byteColumnOffset, lineStarts, tokenEnd, placeAt, placeAtColumn, rangeOf };
