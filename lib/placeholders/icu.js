'use strict';
// The arguments and tags of an ICU message, read as FormatJS's parser and Flutter read it: the
// same grammar, the same quoting ("only where needed": an apostrophe quotes only before one of
// { } < > and, in a plural, #), and a message that parser rejects is rejected here, at the
// place where it gives up. It builds no tree: it only notes where each argument and tag stands.
//
//   readIcu('{n, plural, one {# <b>file</b>} other {# files}}')
//   // { placeholders: [{ name: 'n', type: 'plural', start: 0, end: 48, options: ['one', 'other'] },
//   //                  { name: 'b', type: 'tag', start: 19, end: 30 }], error: null }
//
// start and end are offsets into the value (UTF-16 units) of the whole argument, braces
// included, or of the whole element, from its opening tag to the end of its closing one; a
// plural, selectordinal or select also lists its selectors as `options` (`one`, `=0`, …).
// error is { offset, detail } where the parser stops, or null. line and col are left 0 for
// scanCatalog to fill in.

const LEFT_BRACE = 0x7b;
const RIGHT_BRACE = 0x7d;
const LESS = 0x3c;
const GREATER = 0x3e;
const SLASH = 0x2f;
const POUND = 0x23;
const APOSTROPHE = 0x27;
const COMMA = 0x2c;
const SPECIAL = /[{}<']/g;
// Deeper than any real message; FormatJS's own recursion ends in a RangeError not far beyond.
const MAX_DEPTH = 500;

// An identifier runs to the first Pattern_Syntax or White_Space code point, as ICU's does.
const IDENTIFIER = /[^\p{White_Space}\p{Pattern_Syntax}]*/uy;
// The ASCII units that end an identifier: White_Space and Pattern_Syntax.
const ASCII_SYNTAX = new Uint8Array(128);
for (let c = 0; c < 128; c++) {
  ASCII_SYNTAX[c] = /[\p{White_Space}\p{Pattern_Syntax}]/u.test(String.fromCharCode(c)) ? 1 : 0;
}
const SKELETON_SPACE = /[\t-\r \x85\u200E\u200F\u2028\u2029]/;

class BadMessage {
  constructor(offset, detail) {
    this.offset = offset;
    this.detail = detail;
    this.name = undefined;
  }
}

function isAlpha(c) {
  return (c >= 0x61 && c <= 0x7a) || (c >= 0x41 && c <= 0x5a);
}

// White_Space, as the parser skips it between the parts of an argument.
function isSpace(c) {
  return (c >= 9 && c <= 13) || c === 32 || c === 0x85 || c === 0x200e || c === 0x200f || c === 0x2028 || c === 0x2029;
}

function isTagNameChar(c) {
  return (
    c === 0x2d || c === 0x2e || (c >= 0x30 && c <= 0x39) || c === 0x5f || isAlpha(c) || c === 0xb7 ||
    (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x37d) ||
    (c >= 0x37f && c <= 0x1fff) || c === 0x200c || c === 0x200d || c === 0x203f || c === 0x2040 ||
    (c >= 0x2070 && c <= 0x218f) || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff) ||
    (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff)
  );
}

class Reader {
  constructor(text) {
    this.text = text;
    this.at = 0;
    this.found = [];
    this.depth = 0;
    this.open = null; // the name of the argument being read, until it is whole
  }

  code() {
    return this.text.charCodeAt(this.at);
  }

  eof() {
    return this.at >= this.text.length;
  }

  skipSpace() {
    while (this.at < this.text.length && isSpace(this.text.charCodeAt(this.at))) this.at++;
  }

  // ASCII names are read by a table; the regular expression takes over at the first other unit.
  identifier() {
    const text = this.text;
    const start = this.at;
    let at = start;
    for (let c; at < text.length && (c = text.charCodeAt(at)) < 0x80; at++) {
      if (ASCII_SYNTAX[c] === 1) {
        this.at = at;
        return text.slice(start, at);
      }
    }
    if (at < text.length) {
      IDENTIFIER.lastIndex = at;
      at += IDENTIFIER.exec(text)[0].length;
    }
    this.at = at;
    return text.slice(start, at);
  }

  // One message, or a nested one up to its closing brace or closing tag. `plural` is whether #
  // stands for the number here: inside a plural's option, and inside tags there.
  message(nested, plural, inTag) {
    const text = this.text;
    // Each level is a few frames of this reader: a hostile message cannot exhaust the stack.
    if (++this.depth > MAX_DEPTH) throw new BadMessage(this.at, 'nested too deeply');
    while (this.at < text.length) {
      const c = text.charCodeAt(this.at);
      if (c === LEFT_BRACE) {
        this.argument(plural, inTag);
      } else if (c === RIGHT_BRACE) {
        if (nested) break;
        this.at++;
      } else if (c === LESS) {
        const next = text.charCodeAt(this.at + 1);
        if (next === SLASH) {
          if (inTag) break;
          throw new BadMessage(this.at, 'closing tag without an opening one');
        }
        if (isAlpha(next)) this.tag(plural);
        else this.at++;
      } else if (c === APOSTROPHE) {
        this.quote(plural);
      } else {
        // Plain text up to the next character that means something here.
        SPECIAL.lastIndex = this.at + 1;
        this.at = SPECIAL.test(text) ? SPECIAL.lastIndex - 1 : text.length;
      }
    }
    this.depth--;
  }

  // An apostrophe: a literal one (''), quoted text up to the next lone apostrophe or the end of
  // the message, or a plain apostrophe.
  quote(plural) {
    const text = this.text;
    const next = text.charCodeAt(this.at + 1);
    if (next === APOSTROPHE) {
      this.at += 2;
      return;
    }
    if (!(next === LEFT_BRACE || next === RIGHT_BRACE || next === LESS || next === GREATER || (next === POUND && plural))) {
      this.at++;
      return;
    }
    this.at += 2;
    while (this.at < text.length) {
      if (text.charCodeAt(this.at) === APOSTROPHE) {
        if (text.charCodeAt(this.at + 1) !== APOSTROPHE) {
          this.at++;
          return;
        }
        this.at++;
      }
      this.at++;
    }
  }

  tagName() {
    const text = this.text;
    const start = this.at;
    this.at++;
    while (this.at < text.length) {
      const c = text.codePointAt(this.at);
      if (!isTagNameChar(c)) break;
      this.at += c > 0xffff ? 2 : 1;
    }
    return text.slice(start, this.at);
  }

  tag(plural) {
    const start = this.at;
    this.at++;
    const name = this.tagName();
    this.skipSpace();
    const text = this.text;
    if (text.startsWith('/>', this.at)) {
      this.at += 2; // a self-closing tag is text to FormatJS
      return;
    }
    if (text.charCodeAt(this.at) !== GREATER) throw new BadMessage(start, 'malformed tag');
    this.at++;
    const entry = { name, type: 'tag', start, end: 0, line: 0, col: 0 };
    this.found.push(entry);
    this.message(true, plural, true);
    const closing = this.at;
    if (!text.startsWith('</', this.at)) throw new BadMessage(start, `unclosed tag <${name}>`);
    this.at += 2;
    if (this.eof() || !isAlpha(this.code())) throw new BadMessage(closing, 'malformed closing tag');
    const nameAt = this.at;
    if (this.tagName() !== name) throw new BadMessage(nameAt, `closing tag does not match <${name}>`);
    this.skipSpace();
    if (text.charCodeAt(this.at) !== GREATER) throw new BadMessage(closing, 'malformed closing tag');
    this.at++;
    entry.end = this.at;
  }

  argument(plural, inTag) {
    const start = this.at;
    this.at++;
    this.skipSpace();
    if (this.eof()) throw new BadMessage(start, 'unclosed argument');
    if (this.code() === RIGHT_BRACE) throw new BadMessage(start, 'empty argument');
    const name = this.identifier();
    if (name === '') throw new BadMessage(start, 'malformed argument name');
    this.open = name;
    this.skipSpace();
    if (this.eof()) throw new BadMessage(start, 'unclosed argument');
    const c = this.code();
    if (c === RIGHT_BRACE) {
      this.at++;
      this.found.push({ name, type: 'argument', start, end: this.at, line: 0, col: 0 });
      this.open = null;
      return;
    }
    if (c !== COMMA) throw new BadMessage(start, 'malformed argument');
    this.at++;
    this.skipSpace();
    if (this.eof()) throw new BadMessage(start, 'unclosed argument');
    const typeAt = this.at;
    const type = this.identifier();
    switch (type) {
      case '':
        throw new BadMessage(typeAt, 'argument type expected');
      case 'number':
      case 'date':
      case 'time':
        this.simple(name, type, start);
        return;
      case 'plural':
      case 'selectordinal':
      case 'select':
        this.choice(name, type, start, inTag);
        return;
      default:
        throw new BadMessage(typeAt, `unknown argument type '${type}'`);
    }
  }

  // {n, number}, {n, number, style}, {d, date, ::skeleton} and the like.
  simple(name, type, start) {
    const text = this.text;
    this.skipSpace();
    let style = null;
    if (text.charCodeAt(this.at) === COMMA) {
      this.at++;
      this.skipSpace();
      const styleAt = this.at;
      let depth = 0;
      scan: while (this.at < text.length) {
        switch (text.charCodeAt(this.at)) {
          case APOSTROPHE: {
            const close = text.indexOf("'", this.at + 1);
            if (close < 0) throw new BadMessage(this.at + 1, 'unclosed quote in argument style');
            this.at = close + 1;
            break;
          }
          case LEFT_BRACE:
            depth++;
            this.at++;
            break;
          case RIGHT_BRACE:
            // FormatJS does not step over a brace that closes a nested one: the same brace then
            // ends the style, and the argument with it.
            if (depth === 0) break scan;
            depth--;
            break;
          default:
            this.at++;
        }
      }
      style = text.slice(styleAt, this.at).trimEnd();
      if (style === '') throw new BadMessage(this.at, 'argument style expected');
    }
    if (text.charCodeAt(this.at) !== RIGHT_BRACE) throw new BadMessage(start, 'unclosed argument');
    this.at++;
    if (style !== null && style.startsWith('::')) checkSkeleton(type, style.slice(2).trimStart(), start);
    this.found.push({ name, type, start, end: this.at, line: 0, col: 0 });
    this.open = null;
  }

  // {n, plural, offset:1 =0 {…} one {…} other {…}}, {n, selectordinal, …}, {g, select, …}.
  choice(name, type, start, inTag) {
    const text = this.text;
    const entry = { name, type, start, end: 0, line: 0, col: 0, options: [] };
    this.found.push(entry);
    const counted = type !== 'select';
    this.skipSpace();
    if (text.charCodeAt(this.at) !== COMMA) throw new BadMessage(this.at, 'options expected');
    this.at++;
    this.skipSpace();
    let selector = this.identifier();
    if (counted && selector === 'offset') {
      if (text.charCodeAt(this.at) !== 0x3a) throw new BadMessage(this.at, 'malformed offset');
      this.at++;
      this.skipSpace();
      this.integer('malformed offset');
      this.skipSpace();
      selector = this.identifier();
    }
    const seen = entry.options;
    let seenSet = null; // for a choice of many selectors, whose list would be searched each time
    let other = false;
    for (;;) {
      let selectorAt = this.at - selector.length;
      if (selector === '') {
        if (!counted || text.charCodeAt(this.at) !== 0x3d) break;
        selectorAt = this.at;
        this.at++;
        this.integer('malformed selector');
        selector = text.slice(selectorAt, this.at);
      }
      if (seenSet === null && seen.length > 16) seenSet = new Set(seen);
      if (seenSet === null ? seen.includes(selector) : seenSet.has(selector)) {
        throw new BadMessage(selectorAt, `duplicate selector '${selector}'`);
      }
      seen.push(selector);
      if (seenSet !== null) seenSet.add(selector);
      if (selector === 'other') other = true;
      this.skipSpace();
      const open = this.at;
      if (text.charCodeAt(this.at) !== LEFT_BRACE) throw new BadMessage(this.at, `'{' expected after selector '${selector}'`);
      this.at++;
      this.message(true, counted, inTag);
      if (text.charCodeAt(this.at) !== RIGHT_BRACE) throw new BadMessage(open, 'unclosed option');
      this.at++;
      this.skipSpace();
      selector = this.identifier();
    }
    if (seen.length === 0) throw new BadMessage(this.at, 'options expected');
    if (!other) throw new BadMessage(this.at, `'other' option missing`);
    if (text.charCodeAt(this.at) !== RIGHT_BRACE) throw new BadMessage(start, 'unclosed argument');
    this.at++;
    entry.end = this.at;
    this.open = null;
  }

  integer(detail) {
    const text = this.text;
    const start = this.at;
    const c = text.charCodeAt(this.at);
    if (c === 0x2b || c === 0x2d) this.at++;
    const digits = this.at;
    while (this.at < text.length && text.charCodeAt(this.at) >= 0x30 && text.charCodeAt(this.at) <= 0x39) this.at++;
    if (this.at === digits) throw new BadMessage(start, detail);
    if (!Number.isSafeInteger(Number(text.slice(digits, this.at)))) throw new BadMessage(start, detail);
  }
}

// FormatJS reads a skeleton into Intl options and throws on what it cannot express: the same
// stems and fields are rejected here.
const DATE_FIELD = /[Eec]{1,6}|G{1,5}|[Qq]{1,5}|[yYur]+|U{1,5}|[ML]{1,5}|d{1,2}|D{1,3}|F|[abB]{1,5}|[hkHK]{1,2}|w{1,2}|W|m{1,2}|s{1,2}|[zZOvVxX]{1,4}/g;
const UNSUPPORTED_DATE_FIELD = /^[YuUrQqwWDFbBZOvVXx]/;
const INTEGER_WIDTH = /(\*)(0+)|(#+)(0+)|(0+)/g;
const FRACTION_PRECISION = /^\.(?:0+\*?|#+|0+#+)$/;
const CONCISE_NOTATION = /^E{1,2}(?:\+[!?])?0+$/;
const SIGNIFICANT_PRECISION = /^(@+)?(\+|#+)?[rs]?$/;

// Significant digits FormatJS reads only after at least one @.
function significantFault(text) {
  const match = SIGNIFICANT_PRECISION.exec(text);
  return match !== null && match[1] === undefined;
}
const PLAIN_STEMS = new Set([
  'percent', '%', '%x100', 'currency', 'group-off', ',_', 'precision-integer', '.', 'measure-unit',
  'unit', 'compact-short', 'K', 'compact-long', 'KK', 'scientific', 'engineering', 'notation-simple',
  'unit-width-narrow', 'unit-width-short', 'unit-width-full-name', 'unit-width-iso-code', 'scale',
  'rounding-mode-floor', 'rounding-mode-ceiling', 'rounding-mode-down', 'rounding-mode-up',
  'rounding-mode-half-even', 'rounding-mode-half-down', 'rounding-mode-half-up',
]);

function numberSkeletonFault(skeleton) {
  if (skeleton === '') return 'empty number skeleton';
  for (const token of skeleton.split(SKELETON_SPACE)) {
    if (token === '') continue;
    const [stem, ...options] = token.split('/');
    if (options.includes('')) return 'malformed number skeleton';
    if (PLAIN_STEMS.has(stem) || /^0+$/.test(stem)) continue;
    if (stem === 'integer-width') {
      if (options.length !== 1) return 'integer-width takes one option';
      for (const match of options[0].matchAll(INTEGER_WIDTH)) if (match[1] === undefined) return 'unsupported integer width';
    } else if (FRACTION_PRECISION.test(stem)) {
      if (options.length > 1) return 'fraction precision takes one option';
      if (options.length === 1 && options[0] !== 'w' && significantFault(options[0])) return 'malformed significant digits';
    } else if (SIGNIFICANT_PRECISION.test(stem)) {
      if (significantFault(stem)) return 'malformed significant digits';
    } else if (stem[0] === 'E' && !CONCISE_NOTATION.test(stem)) {
      return 'malformed notation stem';
    }
  }
  return undefined;
}

function dateSkeletonFault(skeleton) {
  if (skeleton === '') return 'empty date skeleton';
  // A field is one only outside quotes: an even number of apostrophes follows it. The
  // apostrophes are counted once and passed one by one, so that a long skeleton is read in one
  // pass (a field holds no apostrophe).
  let after = 0;
  for (let i = skeleton.indexOf("'"); i >= 0; i = skeleton.indexOf("'", i + 1)) after++;
  let quote = skeleton.indexOf("'");
  for (const match of skeleton.matchAll(DATE_FIELD)) {
    for (; quote >= 0 && quote < match.index; quote = skeleton.indexOf("'", quote + 1)) after--;
    if (after % 2 !== 0) continue;
    const field = match[0];
    if (UNSUPPORTED_DATE_FIELD.test(field)) return `unsupported date field '${field}'`;
    if ((field[0] === 'e' || field[0] === 'c') && field.length < 4) return `unsupported date field '${field}'`;
  }
  return undefined;
}

// Catalogues repeat the same few short skeletons: each is judged once. A long one is judged
// each time rather than kept, so that the cache holds no more than a few hundred kilobytes.
const skeletonFaults = new Map();
const CACHED_SKELETON = 200;

function checkSkeleton(type, skeleton, start) {
  const cached = skeleton.length <= CACHED_SKELETON;
  const key = cached ? `${type}:${skeleton}` : undefined;
  let fault = cached ? skeletonFaults.get(key) : undefined;
  if (fault === undefined) {
    fault = (type === 'number' ? numberSkeletonFault(skeleton) : dateSkeletonFault(skeleton)) ?? null;
    if (cached && skeletonFaults.size < 1000) skeletonFaults.set(key, fault);
  }
  if (fault !== null) throw new BadMessage(start, fault);
}

// Values with neither a brace nor an angle bracket have no argument, and every such value parses.
const PLAIN = /^[^{<]*$/;

function readIcu(value) {
  if (PLAIN.test(value)) return { placeholders: [], error: null };
  const reader = new Reader(value);
  try {
    reader.message(false, false, false);
  } catch (error) {
    if (!(error instanceof BadMessage)) throw error;
    // The placeholder the fault is in: the argument being read, else the innermost open one.
    let name = reader.open;
    for (let k = reader.found.length - 1; name === null && k >= 0; k--) if (reader.found[k].end === 0) name = reader.found[k].name;
    if (name !== null) error.name = name;
    return { placeholders: reader.found, error };
  }
  return { placeholders: reader.found, error: null };
}

module.exports = { readIcu };
