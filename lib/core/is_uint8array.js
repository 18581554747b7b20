'use strict';
// isUint8Array(value): whether value is a Uint8Array (a Buffer too) of any realm, as Node.js's
// util.types.isUint8Array answers, without node:util. instanceof answers for this realm's
// Uint8Array only; the typed arrays' own Symbol.toStringTag getter reads the array's kind from
// the value itself, and gives undefined for anything that is no typed array (a Proxy of one, an
// object that claims the tag), never throwing.

const typedArrayKind = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get;

function isUint8Array(value) {
  return ArrayBuffer.isView(value) && typedArrayKind.call(value) === 'Uint8Array';
}

module.exports = { isUint8Array };
