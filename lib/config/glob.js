'use strict';
// The pattern language of ignoreKeys and ignoreFiles: a pattern is matched against the whole of
// a key (segments joined by '.') or of a relative path (segments joined by '/').
//   *    any characters within one segment (none included)
//   **   as a whole segment: any number of whole segments, none included (a.**.b matches a.b
//        and a.x.y.b; a.** matches a and everything below it); elsewhere, any characters
//   ?    one character within a segment
//   \c   the character c itself (\* a star, \. a dot that is part of a name)
// Everything else stands for itself. A pattern is compiled to a small automaton that is run
// over the name one character at a time with the set of its live states, so a match takes time
// proportional to the name's length times the pattern's, whatever the pattern (a regular
// expression of many stars backtracks exponentially on a long key).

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

class Glob {
  constructor(pattern, separator) {
    this.tokens = tokensOf(pattern, separator);
    this.separator = separator;
  }

  // Adds state s and every state it reaches without a character.
  close(states, s) {
    if (states[s] === 1) return;
    states[s] = 1;
    const t = this.tokens[s];
    if (t === undefined) return;
    if (t.fork !== undefined) {
      this.close(states, s + 1);
      this.close(states, t.fork);
    } else if (t.star || t.any) this.close(states, s + 1);
  }

  /** Whether the whole of `name` matches. */
  test(name) {
    const { tokens, separator } = this;
    const end = tokens.length;
    let states = new Uint8Array(end + 1);
    this.close(states, 0);
    for (const c of name) {
      const next = new Uint8Array(end + 1);
      let live = false;
      for (let s = 0; s < end; s++) {
        if (states[s] === 0) continue;
        const t = tokens[s];
        if (t.lit !== undefined) {
          if (t.lit === c) (live = true), this.close(next, s + 1);
        } else if (t.one) {
          if (c !== separator) (live = true), this.close(next, s + 1);
        } else if (t.star) {
          if (c !== separator) (live = true), this.close(next, s);
        } else if (t.any) {
          live = true;
          this.close(next, s);
        }
      }
      if (!live) return false;
      states = next;
    }
    return states[end] === 1;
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
  return (name) => compiled.some((glob) => glob.test(name));
}

/** Whether `text` has a character that makes it a pattern rather than a plain name. */
function isGlob(text) {
  return /[*?\\]/.test(text);
}

module.exports = { compileGlob, anyGlob, isGlob };
