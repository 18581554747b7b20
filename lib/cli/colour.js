'use strict';
// Colour for a terminal: file names, positions and keys set apart, as grep does.

const { inspect } = require('node:util');

// FORCE_COLOR as Node itself reads it: '', 1, 2, 3 or true turn colour on anywhere, any
// other value off. Otherwise only a terminal gets colour, and Node's colour depth honours
// NO_COLOR, NODE_DISABLE_COLORS and TERM=dumb. `fd` is 1 or 2. node:tty (and the streams it
// brings, a few milliseconds) loads only where a terminal may be.
function wantsColour(fd, env = process.env) {
  const force = env.FORCE_COLOR;
  if (force !== undefined) return ['', '1', '2', '3', 'true'].includes(force);
  if (!mayBeTerminal(fd)) return false;
  const tty = require('node:tty');
  // hasColors reads the environment only: no stream needs to be made for it.
  return tty.isatty(fd) && tty.WriteStream.prototype.hasColors(env);
}

// Linux's memory devices (/dev/null, /dev/zero, /dev/full) have major number 1.
const MEMORY_DEVICES = 1;

// A file or a pipe is no terminal, nor is /dev/null; any other character device may be one.
function mayBeTerminal(fd) {
  let stats;
  try {
    stats = require('node:fs').fstatSync(fd);
  } catch {
    return false;
  }
  if (!stats.isCharacterDevice()) return false;
  return !(process.platform === 'linux' && ((stats.rdev >> 8) & 0xfff) === MEMORY_DEVICES);
}

function styled(name) {
  const [open, close] = inspect.colors[name];
  return (text) => `\u001b[${open}m${text}\u001b[${close}m`;
}

const plain = (text) => text;
const COLOURS = { file: styled('magenta'), position: styled('green'), key: styled('cyan') };
const PLAIN = { file: plain, position: plain, key: plain };

/** { file, position, key }: functions that mark up a piece of text, or leave it as it is. */
function painter(on) {
  return on ? COLOURS : PLAIN;
}

module.exports = { wantsColour, painter };
