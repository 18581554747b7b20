'use strict';
// Set.prototype's methods of Node.js 22 (union, intersection, difference, ...), for running a tool
// that needs them (bench/usage-cli.js runs i18next-cli with it preloaded) on an older Node.js.
const P = Set.prototype;
const def = (name, fn) => { if (!P[name]) Object.defineProperty(P, name, { value: fn, writable: true, configurable: true }); };
const keysOf = (other) => other.keys();
def('union', function (other) { const out = new Set(this); for (const v of keysOf(other)) out.add(v); return out; });
def('intersection', function (other) { const out = new Set(); for (const v of this) if (other.has(v)) out.add(v); return out; });
def('difference', function (other) { const out = new Set(); for (const v of this) if (!other.has(v)) out.add(v); return out; });
def('symmetricDifference', function (other) { const out = new Set(this); for (const v of keysOf(other)) { if (this.has(v)) out.delete(v); else out.add(v); } return out; });
def('isSubsetOf', function (other) { for (const v of this) if (!other.has(v)) return false; return true; });
def('isSupersetOf', function (other) { for (const v of keysOf(other)) if (!this.has(v)) return false; return true; });
def('isDisjointFrom', function (other) { for (const v of this) if (other.has(v)) return false; return true; });
