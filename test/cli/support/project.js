'use strict';
// Small projects written for a test: a fresh directory with the given files, and msgscan run in
// it as a whole process.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const BIN = path.resolve(__dirname, '..', '..', '..', 'bin', 'msgscan.js');
const { FORCE_COLOR, NO_COLOR, NODE_DISABLE_COLORS, CI, GITHUB_STEP_SUMMARY, ...plainEnv } = process.env;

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
  const r = spawnSync(process.execPath, [BIN, ...args], { cwd, encoding: 'utf8', env: { ...plainEnv, ...env } });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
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
