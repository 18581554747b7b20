'use strict';
// writeFileAtomic(file, text): replaces a file's content so that a reader, or a run cut short,
// sees either the old content or the new, never a part: the text goes to a temporary file in
// the same directory (so the rename stays on one file system), with the original's mode, is
// flushed, and is renamed over the original. On failure the temporary file is removed and the
// error (the system's, with its code and path) is thrown; the original is untouched.

const fs = require('node:fs');
const path = require('node:path');

function writeFileAtomic(file, text) {
  const { mode } = fs.statSync(file);
  const temporary = path.join(path.dirname(file), `.${path.basename(file)}.${process.pid}.${Date.now()}.tmp`);
  let fd;
  try {
    fd = fs.openSync(temporary, 'wx', mode & 0o7777);
    fs.writeFileSync(fd, text);
    fs.fchmodSync(fd, mode & 0o7777); // the umask narrowed the mode at creation
    fs.fsyncSync(fd);
    fs.closeSync(fd);
    fd = undefined;
    fs.renameSync(temporary, file);
  } catch (error) {
    if (fd !== undefined) fs.closeSync(fd);
    fs.rmSync(temporary, { force: true });
    throw error;
  }
}

module.exports = { writeFileAtomic };
