'use strict';
// The text Node.js's util.inspect gives for the values that argument errors show, without
// node:util, so that the errors read the same in a browser:
//   showPrimitive(value)     as inspect(value) for a string, number, bigint, boolean, symbol,
//                            undefined or null;
//   showObjectBriefly(value) as inspect(value, { depth: -1 }) for a plain object or an array
//                            (of any prototype, a null one too) and for a revoked Proxy.
// Other objects (a Map, a Date, … whose constructor was hidden) are shown as a plain object of
// their prototype would be: inspect's own text for them needs the engine's internals.

// inspect's defaults: strings are cut at maxStringLength units, and split after each line feed
// when longer than both kMinLineWidth and a line of breakLength less its indentation.
const MAX_STRING_LENGTH = 10000;
const MIN_LINE_WIDTH = 16;
const BREAK_LENGTH = 80;

const NAMED_ESCAPES = { 8: '\\b', 9: '\\t', 10: '\\n', 12: '\\f', 13: '\\r', 0x27: "\\'", 0x5c: '\\\\' };

function escapeUnit(unit) {
  return NAMED_ESCAPES[unit] ?? `\\x${unit.toString(16).toUpperCase().padStart(2, '0')}`;
}

// A line in the first of ' " ` that it does not hold (a backtick only where no `${` reads as a
// template), with C0 and C1 controls, the backslash, the quote in use and lone surrogates escaped.
function quoted(text) {
  let quote = 0x27;
  if (text.includes("'")) {
    if (!text.includes('"')) quote = 0x22;
    else if (!text.includes('`') && !text.includes('${')) quote = 0x60;
  }
  let out = '';
  let last = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    let escaped;
    if (unit === quote || unit === 0x5c || unit < 0x20 || (unit >= 0x7f && unit <= 0x9f)) {
      escaped = escapeUnit(unit);
    } else if (unit >= 0xd800 && unit <= 0xdfff) {
      const next = text.charCodeAt(i + 1);
      if (unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
        i++;
        continue;
      }
      escaped = `\\u${unit.toString(16)}`;
    } else {
      continue;
    }
    out += text.slice(last, i) + escaped;
    last = i + 1;
  }
  const mark = String.fromCharCode(quote);
  return mark + out + text.slice(last) + mark;
}

function showString(value) {
  let trailer = '';
  if (value.length > MAX_STRING_LENGTH) {
    const remaining = value.length - MAX_STRING_LENGTH;
    value = value.slice(0, MAX_STRING_LENGTH);
    trailer = `... ${remaining} more character${remaining > 1 ? 's' : ''}`;
  }
  if (value.length > MIN_LINE_WIDTH && value.length > BREAK_LENGTH - 4) {
    return value.split(/(?<=\n)/).map(quoted).join(' +\n  ') + trailer;
  }
  return quoted(value) + trailer;
}

function showPrimitive(value) {
  switch (typeof value) {
    case 'string':
      return showString(value);
    case 'number':
      return Object.is(value, -0) ? '-0' : `${value}`;
    case 'bigint':
      return `${value}n`;
    case 'symbol':
      return value.toString();
    default:
      return `${value}`;
  }
}

// The name inspect gives an object: that of the first constructor along its prototype chain
// that is a named function the object is an instance of; null for an object without a
// prototype; `Name <Complex prototype>` for a chain that holds no such constructor.
function constructorName(value) {
  for (let object = value, first = true; object !== null; object = Object.getPrototypeOf(object), first = false) {
    const constructor = Object.getOwnPropertyDescriptor(object, 'constructor')?.value;
    if (typeof constructor === 'function' && constructor.name !== '' && isInstance(value, constructor)) {
      return String(constructor.name);
    }
    if (first && Object.getPrototypeOf(object) === null) return null;
  }
  return `${engineName(value)} <Complex prototype>`;
}

// The name the engine itself gives an object of no constructor (V8's GetConstructorName), as
// far as a script can tell it: an array's class, else a string Symbol.toStringTag, else Object.
function engineName(value) {
  if (Array.isArray(value)) return 'Array';
  const tag = dataProperty(value, Symbol.toStringTag);
  return typeof tag === 'string' ? tag : 'Object';
}

function dataProperty(value, key) {
  for (let object = value; object !== null; object = Object.getPrototypeOf(object)) {
    const descriptor = Object.getOwnPropertyDescriptor(object, key);
    if (descriptor !== undefined) return descriptor.value;
  }
  return undefined;
}

function isInstance(value, constructor) {
  try {
    return value instanceof constructor;
  } catch {
    return false;
  }
}

// Symbol.toStringTag as inspect lists it: only when it is a string that is not an own
// enumerable property (which inspect shows among the keys instead).
function stringTag(value) {
  const tag = value[Symbol.toStringTag];
  if (typeof tag !== 'string' || (tag !== '' && Object.prototype.propertyIsEnumerable.call(value, Symbol.toStringTag))) {
    return '';
  }
  return tag;
}

function prefix(constructor, tag, fallback, size = '') {
  if (constructor === null) {
    return tag !== '' && fallback !== tag
      ? `[${fallback}${size}: null prototype] [${tag}] `
      : `[${fallback}${size}: null prototype] `;
  }
  return tag !== '' && constructor !== tag ? `${constructor}${size} [${tag}] ` : `${constructor}${size} `;
}

// Whether inspect would list any property: own enumerable names (an array's beyond its indices)
// and symbols.
function hasShownKeys(value, isArray) {
  const names = Object.keys(value);
  const shown = isArray ? names.some((name) => !isIndex(name, value.length)) : names.length > 0;
  return shown || Object.getOwnPropertySymbols(value).some((symbol) => Object.prototype.propertyIsEnumerable.call(value, symbol));
}

function isIndex(name, length) {
  return /^(?:0|[1-9][0-9]*)$/.test(name) && Number(name) < length;
}

function showObjectBriefly(value) {
  // Every operation on a revoked Proxy throws.
  let isArray;
  try {
    isArray = Array.isArray(value);
  } catch {
    return '<Revoked Proxy>';
  }
  const constructor = constructorName(value);
  const tag = stringTag(value);
  // inspect lists an array as one only where it can be iterated (or has no prototype).
  if (isArray && (value[Symbol.iterator] || constructor === null)) {
    if (value.length === 0 && !hasShownKeys(value, true)) {
      return constructor === 'Array' && tag === '' ? '[]' : `${prefix(constructor, tag, 'Array', '(0)')}[]`;
    }
  } else if (!hasShownKeys(value, false)) {
    return constructor === 'Object' && tag === '' ? '{}' : `${prefix(constructor, tag, 'Object')}{}`;
  }
  if (constructor !== null) return `[${prefix(constructor, tag, '').slice(0, -1)}]`;
  // Without a prototype, inspect names the kind by a tag it does not list itself.
  const unlisted = tag === '' ? value[Symbol.toStringTag] : '';
  const kind = isArray ? 'Array' : typeof unlisted === 'string' && unlisted !== '' ? unlisted : 'Object';
  return prefix(null, tag, kind).slice(0, -1);
}

module.exports = { showPrimitive, showObjectBriefly };
