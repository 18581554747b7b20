'use strict';
// Small projects written for a test: a fresh directory with the given files, and msgscan run in
// it as a whole process.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { runCli } = require('../../support/run-cli.js');

/** A new directory holding `files` (relative path -> text, or a value written as JSON). */
function project(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-project-'));
  write(dir, files);
  return dir;
}

function write(dir, files) {
  for (const [name, content] of Object.entries(files)) {
    const file = path.join(dir, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, typeof content === 'string' ? content : `${JSON.stringify(content, null, 2)}\n`);
  }
}

/** msgscan with `args` in `cwd`: { status, stdout, stderr }. */
function msgscan(cwd, args, env = {}) {
  const { status, stdout, stderr } = runCli(args, { cwd, env });
  return { status, stdout, stderr };
}

// The findings of text output as "FILE KEY SEVERITY REASON" lines, without places and messages.
function findings(stdout) {
  return stdout
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const [where, key, rest] = line.split('\t');
      return `${where.replace(/:\d+:\d+$/, '')} ${key} ${rest.replace(/:.*$/, '')}`;
    });
}

module.exports = { project, write, msgscan, findings };
