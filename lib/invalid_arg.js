'use strict';
// TypeErrors in the words and with the code that Node.js's own functions use for an argument of
// the wrong type (ERR_INVALID_ARG_TYPE), so that callers can handle ours as they handle Node's.

// util.inspect's text of a value, without node:util; loaded with the first error, as it is
// needed for nothing else.
let showValue;
const show = () => (showValue ??= require('./core/show_value'));

// Never throws, whatever the value: a revoked Proxy throws when it is asked for anything, and
// a constructor's name may be any value.
function received(value) {
  if (value === null || value === undefined) return ` Received ${value}`;
  if (typeof value === 'function') return ` Received function ${nameOf(value) || '<anonymous>'}`;
  if (typeof value === 'object') {
    const name = nameOf(safely(() => value.constructor));
    return name ? ` Received an instance of ${name}` : ` Received ${shown(show().showObjectBriefly, value)}`;
  }
  let text = shown(show().showPrimitive, value);
  if (text.length > 28) text = `${text.slice(0, 25)}...`;
  return ` Received type ${typeof value} (${text})`;
}

function safely(get) {
  try {
    return get();
  } catch {
    return undefined;
  }
}

// A function's name when it is a string, else ''.
function nameOf(fn) {
  const name = typeof fn === 'function' ? safely(() => fn.name) : undefined;
  return typeof name === 'string' ? name : '';
}

function shown(showAs, value) {
  return safely(() => showAs(value)) ?? `a value of type ${typeof value}`;
}

// `what` names the argument as Node does: 'The "text" argument', 'The "options.ranges" property'.
function invalidArgType(what, expected, value) {
  const error = new TypeError(`${what} must be ${expected}.${received(value)}`);
  error.code = 'ERR_INVALID_ARG_TYPE';
  return error;
}

module.exports = { invalidArgType, show };
