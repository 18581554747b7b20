'use strict';
// TypeErrors in the words and with the code that Node.js's own functions use for an argument of
// the wrong type (ERR_INVALID_ARG_TYPE), so that callers can handle ours as they handle Node's.

const { inspect } = require('node:util');

function received(value) {
  if (value === null || value === undefined) return ` Received ${value}`;
  if (typeof value === 'function') return ` Received function ${value.name || '<anonymous>'}`;
  if (typeof value === 'object') {
    const name = value.constructor?.name;
    return name ? ` Received an instance of ${name}` : ` Received ${inspect(value, { depth: -1 })}`;
  }
  let shown = inspect(value, { colors: false });
  if (shown.length > 28) shown = `${shown.slice(0, 25)}...`;
  return ` Received type ${typeof value} (${shown})`;
}

// `what` names the argument as Node does: 'The "text" argument', 'The "options.ranges" property'.
function invalidArgType(what, expected, value) {
  const error = new TypeError(`${what} must be ${expected}.${received(value)}`);
  error.code = 'ERR_INVALID_ARG_TYPE';
  return error;
}

module.exports = { invalidArgType };
