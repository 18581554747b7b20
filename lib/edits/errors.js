'use strict';
// The errors of the edit functions. Argument errors carry Node's codes and words
// (ERR_INVALID_ARG_TYPE, ERR_INVALID_ARG_VALUE) as lib/invalid_arg.js does, written without
// node:util so that these modules run in a browser too; refusals of a text carry an
// ERR_MSGSCAN_* code and name what stands in the way.

// What was received, in the words of Node's own messages; never throws.
function received(value) {
  if (value === null || value === undefined) return ` Received ${value}`;
  if (typeof value === 'function') return ` Received function ${value.name || '<anonymous>'}`;
  if (typeof value === 'object') {
    let name = '';
    try {
      name = Array.isArray(value) ? 'Array' : (value.constructor?.name ?? '');
    } catch {}
    return typeof name === 'string' && name ? ` Received an instance of ${name}` : ' Received [Object: null prototype]';
  }
  let text = typeof value === 'string' ? `'${value}'` : String(value);
  if (typeof value === 'bigint') text += 'n';
  if (text.length > 28) text = `${text.slice(0, 25)}...`;
  return ` Received type ${typeof value} (${text})`;
}

function invalidArgType(what, expected, value) {
  const error = new TypeError(`${what} must be ${expected}.${received(value)}`);
  error.code = 'ERR_INVALID_ARG_TYPE';
  return error;
}

function invalidArgValue(what, reason, value) {
  let shown;
  try {
    shown = typeof value === 'string' ? `'${value}'` : JSON.stringify(value) ?? String(value);
  } catch {
    shown = String(typeof value);
  }
  const error = new TypeError(`The ${what} ${reason}. Received ${shown}`);
  error.code = 'ERR_INVALID_ARG_VALUE';
  return error;
}

// A refusal: the text cannot take the edit as asked.
function editError(code, message, fields) {
  const error = new Error(message);
  error.code = code;
  if (fields) Object.assign(error, fields);
  return error;
}

module.exports = { invalidArgType, invalidArgValue, editError };
