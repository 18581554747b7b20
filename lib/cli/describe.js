'use strict';
// What msgscan says of a file it could not read, or of a failed write.

// What "msgscan: FILE: MESSAGE (CODE)" shows of a failure. An error of fs says
// "ENOENT: no such file or directory, open 'x.json'"; the file and the code are shown anyway.
function describeError(err) {
  let message = String(err?.message ?? err);
  if (typeof err?.syscall === 'string' && typeof err?.code === 'string') {
    message = message.replace(`${err.code}: `, '').replace(/, [a-z]+( '.*')?$/s, '');
  }
  return { message, code: err?.code ?? err?.name ?? 'Error' };
}

// Where a file departs from one flat object of string keys to string values, in words, by the
// reasons the native module gives (its problemReasons).
const DEPARTURES = {
  'not-an-object': 'not a JSON object',
  'not-a-string': 'value is not a string',
  'unexpected-end': 'file ends before the closing brace',
  'bad-escape': 'invalid escape sequence',
  'control-character': 'control character in a string',
  'skipped-text': 'unexpected text',
  'lone-surrogate': 'key holds a lone surrogate, which reads as U+FFFD',
};

// The native module's reasons, each with its words; loaded at the first departure, not for
// --help or --version.
let described = null;

function describedReasons() {
  if (described === null) {
    const reasons = require('../native.js').problemReasons;
    if (!Array.isArray(reasons)) throw new Error('msgscan: the native module gives no problem reasons');
    described = new Map(reasons.map((reason) => [reason, DEPARTURES[reason] ?? reason]));
  }
  return described;
}

// A reason the module does not give is shown as it is.
function describeDeparture(reason) {
  return describedReasons().get(reason) ?? String(reason);
}

module.exports = { describeError, describeDeparture, DEPARTURES };
