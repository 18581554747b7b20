'use strict';
// What the usage rules read, worked out once per run from every catalogue and every source file:
// the keys the catalogues define, and which of them the code uses, directly or not.
//
// A catalogue key counts as used when
//   - a call passes it (under each scope its file names too: `useTranslations('Home')` makes
//     `t('title')` stand for `Home.title` as well as `title`), or a string literal that is no key
//     holds it whole (`labelKey: 'home.title'`, later `t(item.labelKey)`);
//   - it is a plural form of a used key, with a preset of plural families (i18next: `key_one`,
//     `key_ordinal_few`, `key_plural`), or a context form of a key whose call passes a context
//     (`key_male`, `key_male_one`);
//     A file whose scope is built at run time (`getTranslations({ locale, namespace })`) looks
//     for its keys under any scope: `t('title')` uses every `….title`;
//   - it lies under a used key (`t('menu', { returnObjects: true })` reads the object), or under
//     the static prefix of a dynamic key (`t(`errors.${code}`)`: every `errors.…`), or under the
//     scope of a file whose `t` is called with a key of no prefix;
//   - a pattern declares it used: the configuration's usedKeys, or a `msgscan-keys:` comment.
// A browser extension's names are folded to lower case, as browsers match them. Standard
// JavaScript only.

const { compileGlob, isGlob } = require('../../config/glob.js');

// A file's scopes beyond this many are not read: real files have one or two, and every usage is
// looked for under each.
const MAX_SCOPES = 16;

const PLURAL = /_(?:zero|one|two|few|many|other)$/;
const ORDINAL = '_ordinal';
const LEGACY_PLURAL = '_plural';

// The key without its i18next plural suffix, or null.
function pluralStem(key) {
  if (key.lastIndexOf('_') === -1) return null; // most keys
  if (key.endsWith(LEGACY_PLURAL)) return key.slice(0, -LEGACY_PLURAL.length);
  const match = PLURAL.exec(key);
  if (match === null) return null;
  const stem = key.slice(0, match.index);
  return stem.endsWith(ORDINAL) ? stem.slice(0, -ORDINAL.length) : stem;
}

// The key without its last `_segment` (a context), or null; a segment holds no `.`.
function contextStem(key) {
  const underscore = key.lastIndexOf('_');
  if (underscore <= 0 || key.indexOf('.', underscore) !== -1) return null;
  return key.slice(0, underscore);
}

// The keys a usage's key stands for in its file: itself and under each of the file's scopes.
function candidates(key, scopes) {
  if (scopes.length === 0) return [key];
  return [key, ...scopes.map((scope) => `${scope}.${key}`)];
}

class UsageContext {
  /**
   * preset: the preset's module (lib/usage/presets/); catalogues: [{ file, messages: [{ key,
   * line, col }] }]; sources: [{ file, usages, literals, declared }] (readSource's, with the
   * file); usedKeys: patterns of keys declared used.
   */
  constructor({ preset, catalogues, sources, usedKeys = [] }) {
    this.preset = preset;
    this.catalogues = catalogues;
    this.sources = sources;
    const fold = preset.caseInsensitive ? (key) => key.toLowerCase() : (key) => key;
    this.fold = fold;
    this.families = preset.families === true;

    // Defined keys, and the stems their families give.
    this.defined = new Set();
    this.pluralStems = new Set();
    this.contextStems = new Set();
    for (const { messages } of catalogues) {
      for (const { key } of messages) {
        const folded = fold(key);
        if (this.defined.has(folded)) continue; // the same key in another locale
        this.defined.add(folded);
        if (!this.families) continue;
        const plural = pluralStem(folded);
        if (plural !== null) this.pluralStems.add(plural);
        const context = contextStem(plural ?? folded);
        if (context !== null) this.contextStems.add(context);
      }
    }
    this.sortedKeys = [...this.defined].sort();

    // Used keys, and the prefixes under which every key may be used.
    this.used = new Set();
    this.usedWithContext = new Set();
    const prefixes = new Set();
    const patterns = [...usedKeys];
    this.suffixUsed = new Set();
    for (const { usages, literals, declared } of sources) {
      const scopes = this.scopesOf(usages);
      const unknownScope = this.hasUnknownScope(usages);
      for (const usage of usages) {
        if (usage.scope) continue;
        const key = fold(usage.key);
        if (unknownScope && !usage.dynamic) this.suffixUsed.add(key);
        if (usage.dynamic) {
          // A key built at run time with no prefix may still be any key of its file's scopes.
          for (const prefix of key === '' ? scopes.map((scope) => `${scope}.`) : candidates(key, scopes)) prefixes.add(prefix);
          continue;
        }
        for (const candidate of candidates(key, scopes)) {
          this.used.add(candidate);
          if (usage.context) this.usedWithContext.add(candidate);
          prefixes.add(`${candidate}.`);
        }
      }
      for (const { key } of literals) for (const candidate of candidates(fold(key), scopes)) this.used.add(candidate);
      for (const comment of declared) patterns.push(...comment.patterns);
    }
    this.underPrefix = this.keysUnder(prefixes);
    this.usedOf = new Map();
    this.declared = this.keysMatching(new Set(patterns.map(fold)));
  }

  // The defined keys that the patterns match. A pattern is tried only on the keys that start with
  // its literal head up to that head's last `.`: `legacy.*` on `legacy…`, `a.**` on `a…`.
  keysMatching(patterns) {
    const matched = new Set();
    const keys = this.sortedKeys;
    for (const pattern of patterns) {
      if (!isGlob(pattern)) {
        matched.add(pattern);
        continue;
      }
      const head = /^[^*?\\]*/.exec(pattern)[0];
      const prefix = head.slice(0, Math.max(0, head.lastIndexOf('.')));
      const glob = compileGlob(pattern, '.');
      for (let i = this.lowerBound(prefix); i < keys.length && keys[i].startsWith(prefix); i++) if (glob.test(keys[i])) matched.add(keys[i]);
    }
    return matched;
  }

  // The index of the first sorted key not before `prefix`.
  lowerBound(prefix) {
    const keys = this.sortedKeys;
    let lo = 0;
    let hi = keys.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (keys[mid] < prefix) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // The defined keys under any of the prefixes; each key is looked at once, whatever the number
  // of prefixes (those under a shorter one are passed over).
  keysUnder(prefixes) {
    const under = new Set();
    const keys = this.sortedKeys;
    let covering = null;
    for (const prefix of [...prefixes].sort()) {
      if (covering !== null && prefix.startsWith(covering)) continue;
      covering = prefix;
      for (let i = this.lowerBound(prefix); i < keys.length && keys[i].startsWith(prefix); i++) under.add(keys[i]);
    }
    return under;
  }

  /** Whether a source file's scope is built at run time: its keys may stand under any scope. */
  hasUnknownScope(usages) {
    return usages.some((u) => u.scope && u.dynamic);
  }

  // Whether the key ends in `.` and a key used where the scope is unknown.
  endsInSuffixUsed(key) {
    for (let dot = key.indexOf('.'); dot !== -1; dot = key.indexOf('.', dot + 1)) if (this.suffixUsed.has(key.slice(dot + 1))) return true;
    return false;
  }

  // Every defined key's (and family stem's) ends after a `.`, made when first asked for.
  definedSuffixes() {
    if (this.suffixes === undefined) {
      this.suffixes = new Set();
      for (const key of [...this.defined, ...this.pluralStems]) {
        for (let dot = key.indexOf('.'); dot !== -1; dot = key.indexOf('.', dot + 1)) this.suffixes.add(key.slice(dot + 1));
      }
    }
    return this.suffixes;
  }

  /** The scopes of a source file (readSource's usages of its scope calls), folded, each once. */
  scopesOf(usages) {
    const scopes = new Set();
    for (const u of usages) if (u.scope && !u.dynamic && scopes.size < MAX_SCOPES) scopes.add(this.fold(u.key));
    return [...scopes];
  }

  /** Whether the code uses the catalogue key, directly or not (worked out once a key). */
  isUsed(key) {
    let used = this.usedOf.get(key);
    if (used === undefined) this.usedOf.set(key, (used = this.worksOutUsed(key)));
    return used;
  }

  worksOutUsed(key) {
    const folded = this.fold(key);
    if (this.used.has(folded) || this.underPrefix.has(folded)) return true;
    const plural = this.families ? pluralStem(folded) : null;
    if (this.suffixUsed.size > 0 && (this.endsInSuffixUsed(folded) || (plural !== null && this.endsInSuffixUsed(plural)))) return true;
    if (this.families) {
      if (plural !== null && this.used.has(plural)) return true;
      const context = contextStem(plural ?? folded);
      if (context !== null && this.usedWithContext.has(context)) return true;
    }
    return this.declared.has(folded);
  }

  /**
   * Whether a key passed in code (in a file of those scopes, or of a scope built at run time) is
   * one some catalogue defines.
   */
  isDefined(usage, scopes, unknownScope = false) {
    if (this.preset.predefined?.(usage.key)) return true;
    const key = this.fold(usage.key);
    if (unknownScope && this.definedSuffixes().has(key)) return true;
    return candidates(key, scopes).some((candidate) => this.defines(candidate, usage.context));
  }

  // The key itself, a family's stem, or an object of the catalogue (keys under it).
  defines(key, context) {
    if (this.defined.has(key)) return true;
    if (this.families && (this.pluralStems.has(key) || (context && this.contextStems.has(key)))) return true;
    const prefix = `${key}.`;
    return this.sortedKeys[this.lowerBound(prefix)]?.startsWith(prefix) === true;
  }
}

module.exports = { UsageContext, candidates };
