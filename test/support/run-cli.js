'use strict';
// The command line as users run it, for every test that runs it: `node bin/msgscan.js ARGS` as a
// child process. Its environment is the caller's without the settings that change what the
// command prints or how it runs (colour, CI, a step summary file, the worker pool's threshold), so
// that a test sees what its own arguments give; a test that wants one of them passes it in `env`.

const { spawn, spawnSync } = require('node:child_process');
const path = require('node:path');

const BIN = path.resolve(__dirname, '..', '..', 'bin', 'msgscan.js');
// Node's colour depth also reads NODE_DISABLE_COLORS and CI (a CI machine gets none on a terminal).
const { FORCE_COLOR, NO_COLOR, NODE_DISABLE_COLORS, CI, GITHUB_STEP_SUMMARY, MSGSCAN_TEST_POOL_BYTES, ...plainEnv } =
  process.env;

/** The command's environment: the plain one with `env` over it (a key set to undefined is left out). */
function cliEnv(env = {}) {
  return { ...plainEnv, ...env };
}

/**
 * Runs msgscan with `args` to its end: { status, signal, stdout, stderr }.
 *   cwd     its working directory (default this process's)
 *   env     variables over the plain environment (cliEnv)
 *   input   its standard input (spawnSync's: a socket, which /dev/stdin cannot open; for a
 *           pipe, `shell`)
 *   shell   shell words the command follows, as in 'ulimit -n 30 &&' or `printf '{}' |`
 *   node    the node binary (default this one); bin: the command's file (default bin/msgscan.js)
 * Anything else is spawnSync's (encoding, timeout, killSignal, stdio, maxBuffer, uid). A child
 * that could not start, or whose output overflowed maxBuffer, throws; one killed at its timeout is
 * returned with its signal.
 */
function runCli(args, { cwd, env, input, shell, node = process.execPath, bin = BIN, ...options } = {}) {
  const [command, argv] = shell ? ['bash', ['-c', `${shell} exec "$0" "$@"`, node, bin, ...args]] : [node, [bin, ...args]];
  const r = spawnSync(command, argv, { cwd, input, encoding: 'utf8', maxBuffer: 1 << 28, env: cliEnv(env), ...options });
  if (r.error && r.error.code !== 'ETIMEDOUT') throw r.error;
  return { status: r.status, signal: r.signal, stdout: r.stdout, stderr: r.stderr };
}

/** Starts msgscan with `args` and answers the ChildProcess, for a test that reads or closes its pipes as it runs. */
function spawnCli(args, { env, ...options } = {}) {
  return spawn(process.execPath, [BIN, ...args], { ...options, env: cliEnv(env) });
}

module.exports = { BIN, cliEnv, runCli, spawnCli };
