'use strict';
// The tests' one reference for where an offset of a text lies, in the scans' terms: an offset
// counts UTF-16 units; a line starts after each line feed (a CR before it is the end of its
// line); a column is 1 + the UTF-8 bytes from the line's start to the offset, as the text is
// written to a file. Worked out by one plain walk over the units, whose byte count must come to
// what Buffer.from(text) writes (a lone surrogate as U+FFFD's three bytes), so that no test slices
// and measures a text its own way.

/**
 * Where the offsets of `text` lie:
 *   place(offset)     → { line, col }
 *   byte(offset)      → its offset in the text's UTF-8
 *   offset(line, col) → the offset at that place
 * An offset outside the text or between the halves of a surrogate pair, or a place that is not
 * at a character of the text, throws a RangeError.
 */
function textPositions(text) {
  // UTF-8 bytes before each unit, non-decreasing; the second half of a pair is given the middle
  // of the pair's four bytes, and marked.
  const bytesBefore = new Float64Array(text.length + 1);
  const inPair = new Uint8Array(text.length + 1);
  const lineStarts = [0];
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    bytesBefore[i] = bytes;
    const unit = text.charCodeAt(i);
    if (isHigh(unit) && isLow(text.charCodeAt(i + 1))) {
      bytesBefore[i + 1] = bytes + 2;
      inPair[i + 1] = 1;
      bytes += 4;
      i++;
    } else {
      bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
      if (unit === 0x0a) lineStarts.push(i + 1);
    }
  }
  bytesBefore[text.length] = bytes;
  const written = Buffer.from(text).length;
  if (bytes !== written) throw new Error(`text positions: ${bytes} bytes counted, ${written} written`);

  const byte = (offset) => {
    if (!Number.isInteger(offset) || offset < 0 || offset > text.length) {
      throw new RangeError(`offset ${offset} is not in a text of ${text.length} units`);
    }
    if (inPair[offset]) throw new RangeError(`offset ${offset} splits a surrogate pair`);
    return bytesBefore[offset];
  };
  const place = (offset) => {
    const at = byte(offset);
    const line = lastAtOrBefore(lineStarts, offset);
    return { line: line + 1, col: at - bytesBefore[lineStarts[line]] + 1 };
  };
  const offset = (line, col) => {
    const start = lineStarts[line - 1];
    const found =
      start === undefined || !Number.isInteger(col) || col < 1
        ? -1
        : lastAtOrBefore(bytesBefore, bytesBefore[start] + col - 1, start, line < lineStarts.length ? lineStarts[line] - 1 : text.length);
    if (found < 0 || bytesBefore[found] !== bytesBefore[start] + col - 1 || inPair[found]) {
      throw new RangeError(`${line}:${col} is not at a character of the text`);
    }
    return found;
  };
  return { place, byte, offset };
}

// The last index in [lo, hi] of the non-decreasing `values` whose value is at most `value` (lo
// if none is).
function lastAtOrBefore(values, value, lo = 0, hi = values.length - 1) {
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (values[mid] <= value) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

const isHigh = (unit) => unit >= 0xd800 && unit <= 0xdbff;
const isLow = (unit) => unit >= 0xdc00 && unit <= 0xdfff;

module.exports = { textPositions };
