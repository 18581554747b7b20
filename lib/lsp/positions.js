'use strict';
// Places in a text as the protocol has them: UTF-16 offsets, and { line, character } in UTF-16
// units (the protocol's default encoding, the one this server offers). The scans give UTF-16
// offsets for messages and problems; the checks across locales give a line and a byte column
// (lines ended by line feeds alone, a column counting UTF-8 bytes), which byteColumnOffset
// turns into an offset. A place becomes a range over the token that starts there: a whole
// string with its quotes, else one character.

/** The offsets where the lines of `text` start (after each line feed). */
function lineStarts(text) {
  const starts = [0];
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) starts.push(at + 1);
  return starts;
}

/**
 * The UTF-16 offset of 1-based `line` and byte column `col` in `text`, clamped to the text;
 * `starts` (lineStarts(text)) is kept by a caller that asks for many.
 */
function byteColumnOffset(text, line, col, starts = lineStarts(text)) {
  if (line > starts.length) return text.length;
  let at = starts[Math.max(line, 1) - 1];
  for (let bytes = 1; bytes < col && at < text.length && text.charCodeAt(at) !== 0x0a; ) {
    const c = text.codePointAt(at);
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    at += c >= 0x10000 ? 2 : 1;
  }
  return at;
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

/**
 * The places of a scanned catalogue ({ text, scan }), made once and kept on it: its line starts,
 * and the end of every key and value by its start.
 */
function placesOf(read) {
  if (read.places === undefined) {
    const ends = new Map();
    const keys = new Map();
    for (const m of read.scan) {
      ends.set(m.keyStart, m.keyEnd);
      ends.set(m.valueStart, m.valueEnd);
      keys.set(m.valueStart, [m.keyStart, m.keyEnd]);
    }
    read.places = { starts: lineStarts(read.text), ends, keys };
  }
  return read.places;
}

/** [start, end) of the key or value that starts at `offset`, else of the token there. */
function placeAt(read, offset) {
  return [offset, placesOf(read).ends.get(offset) ?? tokenEnd(read.text, offset)];
}

/**
 * [start, end) of what stands at a line and byte column of a scanned catalogue; `onKey`: of a
 * message's key where its value stands there (a finding about the key, not the text).
 */
function placeAtColumn(read, line, col, onKey = false) {
  const offset = byteColumnOffset(read.text, line, col, placesOf(read).starts);
  return (onKey && placesOf(read).keys.get(offset)) || placeAt(read, offset);
}

/** The protocol range of offsets [start, end) in a TextDocument. */
function rangeOf(document, start, end) {
  return { start: document.positionAt(start), end: document.positionAt(end) };
}

module.exports = { byteColumnOffset, lineStarts, tokenEnd, placeAt, placeAtColumn, rangeOf };
