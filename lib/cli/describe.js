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

// Where a file departs from one flat object of string keys to string values, in words.
const DEPARTURES = {
  'not-an-object': 'not a JSON object',
  'not-a-string': 'value is not a string',
  'unexpected-end': 'file ends before the closing brace',
  'bad-escape': 'invalid escape sequence',
  'control-character': 'control character in a string',
  'skipped-text': 'unexpected text',
};

function describeDeparture(reason) {
  return DEPARTURES[reason] ?? reason;
}

module.exports = { describeError, describeDeparture };
