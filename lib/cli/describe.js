'use strict';
// What msgscan says of a file it could not read and of a failed write. (The words of a
// catalogue's problems are the library's: each problem carries its `message`.)

// What "msgscan: FILE: MESSAGE (CODE)" shows of a failure. An error of fs says
// "ENOENT: no such file or directory, open 'x.json'"; the file and the code are shown anyway.
function describeError(err) {
  let message = String(err?.message ?? err);
  if (typeof err?.syscall === 'string' && typeof err?.code === 'string') {
    message = message.replace(`${err.code}: `, '').replace(/, [a-z]+( '.*')?$/s, '');
  }
  return { message, code: err?.code ?? err?.name ?? 'Error' };
}

module.exports = { describeError };
