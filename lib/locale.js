'use strict';
// The locale of a translation as a tag that Intl has plural rules for: from a tag given (an
// option, an ARB file's @@locale) or from a catalogue's file name or directory. Pure: file names
// are split at `/` and `\`, with no file system and no node:path, so the core runs anywhere.

// A locale tag (`_` taken for `-`) that Intl has plural rules for, canonicalised; undefined for
// any other. Intl.PluralRules takes an unknown tag ('xx', 'und') for the host's default locale,
// so only a tag that supportedLocalesOf returns may reach it: the findings then do not depend
// on the machine.
function supportedLocale(tag) {
  const dashed = tag.replace(/_/g, '-');
  try {
    return Intl.PluralRules.supportedLocalesOf(dashed).length > 0 ? Intl.getCanonicalLocales(dashed)[0] : undefined;
  } catch {
    return undefined;
  }
}

// A BCP 47 tag as catalogue files and directories are named (`de`, `pt-BR`, `zh_Hant`, `en_US`)
// that Intl knows, canonicalised; undefined for any other name.
function localeOf(name) {
  if (typeof name !== 'string' || !/^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$/.test(name)) return undefined;
  return supportedLocale(name);
}

// The last two names of a path, [directory, file], with `/` and `\` both separators and
// trailing separators ignored; '' where there is none.
function lastNames(file) {
  const names = file.split(/[/\\]+/);
  if (names.length > 1 && names.at(-1) === '') names.pop();
  return [names.length > 1 ? names.at(-2) : '', names.at(-1)];
}

// The locale a directory is named as, written as its tag (`de`, `pt_BR`, `zh-Hant`): not a name
// that Intl takes only as an alias of one (`src`, for Sardinian's `sc`), as source trees are full
// of such directories.
function localeOfDirectory(name) {
  const locale = localeOf(name);
  return locale !== undefined && locale.toLowerCase() === name.replace(/_/g, '-').toLowerCase() ? locale : undefined;
}

/**
 * The locale that a catalogue's path names: its directory, in the `<lng>/<ns>.json` layout
 * (`locales/cs/my.json`: a namespace may be called like a language); else its file name without
 * the extension (`de.json`) or the part after the first underscore (Flutter's `app_de.arb`);
 * undefined when none is a tag that Intl knows.
 */
function localeOfPath(file) {
  const [dir, name] = lastNames(file);
  const stem = name.replace(/\.[^.]*$/, '');
  const underscore = stem.indexOf('_');
  return localeOfDirectory(dir) ?? localeOf(stem) ?? (underscore > 0 ? localeOf(stem.slice(underscore + 1)) : undefined);
}

module.exports = { supportedLocale, localeOf, localeOfPath };
