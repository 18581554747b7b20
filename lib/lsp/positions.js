'use strict';
// Places in a text as the protocol has them: UTF-16 offsets, and { line, character } in UTF-16
// units (the protocol's default encoding, the one this server offers). The scans and the
// checks across locales (with ranges) give UTF-16 offsets, so a range here is only the
// document's positions of two offsets.

/** The protocol range of offsets [start, end) in a TextDocument. */
function rangeOf(document, start, end) {
  return { start: document.positionAt(start), end: document.positionAt(end) };
}

module.exports = { rangeOf };
