'use strict';
// The pattern language of ignoreKeys and ignoreFiles: a pattern is matched against the whole of
// a key (segments joined by '.') or of a relative path (segments joined by '/').
//   *    any characters within one segment (none included)
//   **   as a whole segment: any number of whole segments, none included (a.**.b matches a.b
//        and a.x.y.b; a.** matches a and everything below it); elsewhere, any characters
//   ?    one character within a segment
//   \c   the character c itself (\* a star, \. a dot that is part of a name)
// Everything else stands for itself. A pattern is compiled once to a small automaton that is run
// over the name one character at a time with the set of its live states, so a match takes time
// proportional to the name's length times the pattern's, whatever the pattern (a regular
// expression of many stars backtracks exponentially on a long key), and allocates nothing.

// Whether `tokens` end in the tokens of a **. group: a fork past itself, any run, the separator.
function endsInSegmentsGroup(tokens, separator) {
  const n = tokens.length;
  return n >= 3 && tokens[n - 3].fork === n && tokens[n - 2].any === true && tokens[n - 1].lit === separator;
}

// Tokens: { lit: c } one character c; { one } one character but the separator; { star } any
// run of characters but the separator; { any } any run; { fork: n } no character, but the match
// may go on at the next token or skip to token n.
function tokensOf(pattern, separator) {
  const tokens = [];
  let i = 0;
  const atSegmentStart = () => i === 0 || pattern[i - 1] === separator;
  while (i < pattern.length) {
    const c = pattern[i];
    if (c === '\\' && i + 1 < pattern.length) {
      tokens.push({ lit: pattern[i + 1] });
      i += 2;
    } else if (c === '*' && pattern[i + 1] === '*') {
      const last = i + 2 === pattern.length;
      if (atSegmentStart() && last && i > 0) {
        // a.**.** is a.**: groups of whole segments (**.) just before it add nothing.
        while (endsInSegmentsGroup(tokens, separator)) tokens.length -= 3;
        if (tokens.length === 0) {
          tokens.push({ any: true });
          i += 2;
          continue;
        }
        // a.** : the separator before it and the rest, or nothing.
        tokens.pop();
        tokens.push({ fork: tokens.length + 3 }, { lit: separator }, { any: true });
        i += 2;
      } else if (atSegmentStart() && !last && pattern[i + 2] === separator) {
        // **. : any segments each ended by the separator, or none.
        tokens.push({ fork: tokens.length + 3 }, { any: true }, { lit: separator });
        i += 3;
      } else {
        tokens.push({ any: true });
        i += 2;
      }
    } else if (c === '*') {
      tokens.push({ star: true });
      i += 1;
    } else if (c === '?') {
      tokens.push({ one: true });
      i += 1;
    } else {
      tokens.push({ lit: c });
      i += 1;
    }
  }
  return tokens;
}

const LIT = 0;
const ONE = 1;
const STAR = 2;
const ANY = 3;
const FORK = 4;

// The literal characters the tokens from..to-1 stand for, or null if one of them is not a literal.
function literalText(tokens, from, to) {
  let text = '';
  for (let s = from; s < to; s++) {
    if (tokens[s].lit === undefined) return null;
    text += tokens[s].lit;
  }
  return text;
}

class Glob {
  constructor(pattern, separator) {
    const tokens = tokensOf(pattern, separator);
    const end = tokens.length;
    this.end = end;
    this.separator = separator.charCodeAt(0);
    // The automaton as flat arrays: a token's kind, its character (LIT), where it may skip to (FORK).
    this.kinds = new Uint8Array(end);
    this.codes = new Int32Array(end);
    this.forks = new Int32Array(end);
    let firstOther = end;
    let suffixFrom = 0;
    tokens.forEach((t, s) => {
      if (t.lit !== undefined) (this.kinds[s] = LIT), (this.codes[s] = t.lit.charCodeAt(0));
      else {
        this.kinds[s] = t.fork !== undefined ? FORK : t.one ? ONE : t.star ? STAR : ANY;
        if (t.fork !== undefined) (this.forks[s] = t.fork), (suffixFrom = Math.max(suffixFrom, t.fork));
        firstOther = Math.min(firstOther, s);
        suffixFrom = Math.max(suffixFrom, s + 1);
      }
    });
    // What every match starts and ends with, checked before the automaton runs: most names a
    // pattern is tried on (debug.**, **.internal) fail there. A fork may land inside the last
    // literals, so the suffix starts after the last place one lands.
    this.literal = firstOther === end ? literalText(tokens, 0, end) : null;
    this.prefix = literalText(tokens, 0, firstOther);
    this.suffix = literalText(tokens, Math.min(suffixFrom, end), end);
    // The sets of live states and the marks that keep a state from entering a set twice, made
    // once so that a match allocates nothing.
    this.live = new Int32Array(end + 1);
    this.spare = new Int32Array(end + 1);
    this.stack = new Int32Array(2 * end + 3);
    this.marks = new Float64Array(end + 1);
    this.mark = 0;
  }

  /** Whether the whole of `name` matches. */
  test(name) {
    if (this.literal !== null) return name === this.literal;
    if (name.length < this.prefix.length + this.suffix.length || !name.startsWith(this.prefix) || !name.endsWith(this.suffix)) return false;
    return this.run(name);
  }

  // Adds state s and every state it reaches without a character to `set` (of `count` states,
  // marked `mark`); returns the new count.
  enter(set, count, s, mark) {
    const { kinds, forks, marks, stack, end } = this;
    let top = 0;
    stack[top++] = s;
    while (top > 0) {
      const state = stack[--top];
      if (marks[state] === mark) continue;
      marks[state] = mark;
      set[count++] = state;
      if (state === end) continue;
      const kind = kinds[state];
      if (kind === FORK) (stack[top++] = forks[state]), (stack[top++] = state + 1);
      else if (kind === STAR || kind === ANY) stack[top++] = state + 1;
    }
    return count;
  }

  // The automaton over the name's characters (code points, as `?` takes one).
  run(name) {
    const { kinds, codes, end, separator } = this;
    let live = this.live;
    let next = this.spare;
    let mark = ++this.mark;
    let count = this.enter(live, 0, 0, mark);
    for (let i = 0; i < name.length; ) {
      const c = name.codePointAt(i);
      i += c > 0xffff ? 2 : 1;
      const nextMark = ++this.mark;
      let nextCount = 0;
      for (let k = 0; k < count; k++) {
        const s = live[k];
        if (s === end) continue;
        const kind = kinds[s];
        if (kind === LIT) {
          if (codes[s] === c) nextCount = this.enter(next, nextCount, s + 1, nextMark);
        } else if (kind === ONE) {
          if (c !== separator) nextCount = this.enter(next, nextCount, s + 1, nextMark);
        } else if (kind === STAR) {
          if (c !== separator) nextCount = this.enter(next, nextCount, s, nextMark);
        } else if (kind === ANY) nextCount = this.enter(next, nextCount, s, nextMark);
      }
      if (nextCount === 0) return false;
      [live, next] = [next, live];
      count = nextCount;
      mark = nextMark;
    }
    return this.marks[end] === mark;
  }
}

/** The compiled `pattern` over names whose segments are joined by `separator` ('.' or '/'). */
function compileGlob(pattern, separator) {
  return new Glob(pattern, separator);
}

/** A test of names against any of `patterns`; one that matches nothing when there are none. */
function anyGlob(patterns, separator) {
  if (patterns.length === 0) return () => false;
  const compiled = patterns.map((p) => compileGlob(p, separator));
  return (name) => {
    for (const glob of compiled) if (glob.test(name)) return true;
    return false;
  };
}

/** Whether `text` has a character that makes it a pattern rather than a plain name. */
function isGlob(text) {
  return /[*?\\]/.test(text);
}

module.exports = { compileGlob, anyGlob, isGlob };
