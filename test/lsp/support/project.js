'use strict';
// The workspace the server's tests run in, written anew into a temporary directory: a monorepo
// of two projects, each with its own msgscan.config.json, catalogues and TypeScript sources.
//   app/    en (base), de, fr; fr lacks nav.about; src/App.ts calls t() on their keys, on
//           nav.contact (in no locale), after a character outside the BMP on the same line.
//   admin/  en (base) and fr, with keys of their own (a key `greeting` too, so a lookup that
//           crossed projects would show).
//   web/    a base directory: en/ and de/ each with common.json and account.json, i18next
//           namespaces, called as t('account:save').
//   loose/  a folder with no configuration here or above it.
//   broken/ a configuration that cannot be read.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const json = (value) => `${JSON.stringify(value, null, 2)}\n`;

const FILES = {
  'app/msgscan.config.json': json({ base: 'locales/en.json', translations: ['locales/*.json'] }),
  'app/package.json': json({ name: 'app', dependencies: { i18next: '*' } }),
  'app/locales/en.json': json({ greeting: 'Hello {name}', nav: { home: 'Home', about: 'About' }, unused: 'Never shown' }),
  'app/locales/de.json': json({ greeting: 'Hallo {name}', nav: { home: 'Startseite', about: 'Über' }, unused: 'Nie gezeigt' }),
  'app/locales/fr.json': json({ greeting: 'Bonjour {name}', nav: { home: 'Accueil' }, unused: 'Jamais vu' }),
  'app/src/App.ts': [
    "import { t } from 'i18next';",
    '',
    "export const title = () => t('greeting', { name: 'Ada' });",
    "export const links = ['😀', t('nav.home'), t('nav.about')];",
    "export const later = t('nav.contact');",
    "export const empty = t('');",
    '',
  ].join('\n'),
  'app/src/Other.ts': "import { t } from 'i18next';\nexport const home = t(\"nav.home\");\n",
  'admin/msgscan.config.json': json({ base: 'i18n/en.json', translations: ['i18n/fr.json'] }),
  'admin/i18n/en.json': json({ greeting: 'Welcome, admin', title: 'Admin' }),
  'admin/i18n/fr.json': json({ greeting: 'Bienvenue', title: 'Administration' }),
  'admin/src/admin.ts': "import { t } from 'i18next';\nexport const heading = t('greeting');\n",
  'web/msgscan.config.json': json({ base: 'locales/en', translations: ['locales/de'] }),
  'web/locales/en/common.json': json({ save: 'Save' }),
  'web/locales/en/account.json': json({ save: 'Save account' }),
  'web/locales/de/common.json': json({ save: 'Speichern' }),
  'web/locales/de/account.json': json({}),
  'web/src/page.tsx': "import { t } from 'i18next';\nexport const a = t('account:save');\nexport const b = t('common:save');\n",
  'loose/notes.ts': "export const x = t('save');\n",
  'broken/msgscan.config.json': json({ base: 5 }),
};

/** Writes the workspace; returns { dir, file(rel) → absolute path, text(rel) → its text }. */
function makeWorkspace() {
  const dir = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-lsp-')));
  for (const [rel, text] of Object.entries(FILES)) {
    fs.mkdirSync(path.dirname(path.join(dir, rel)), { recursive: true });
    fs.writeFileSync(path.join(dir, rel), text);
  }
  return {
    dir,
    file: (rel) => path.join(dir, rel),
    text: (rel) => fs.readFileSync(path.join(dir, rel), 'utf8'),
    remove: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

/**
 * The protocol position of `offset` in `text`: UTF-16 units, lines ended by LF, CR LF or CR as
 * the protocol ends them; an offset between a CR and its LF, which no position names, is taken
 * as the CR's.
 */
function positionOf(text, offset) {
  if (text[offset - 1] === '\r' && text[offset] === '\n') offset -= 1;
  let line = 0;
  let start = 0;
  for (let at = 0; at < offset; at++) {
    const c = text[at];
    if (c === '\n' || (c === '\r' && text[at + 1] !== '\n')) {
      line++;
      start = at + 1;
    }
  }
  return { line, character: offset - start };
}

/** The range of the `nth` (from 0) occurrence of `needle` in `text`. */
function rangeOfText(text, needle, nth = 0) {
  let at = -1;
  for (let i = 0; i <= nth; i++) {
    at = text.indexOf(needle, at + 1);
    if (at === -1) throw new Error(`no ${needle} #${nth}`);
  }
  return { start: positionOf(text, at), end: positionOf(text, at + needle.length) };
}

/** A WorkspaceEdit's changes applied to the texts of the files (an independent model). */
function applyWorkspaceEdit(edit, textOfUri) {
  const out = new Map();
  for (const [uri, edits] of Object.entries(edit.changes ?? {})) {
    const text = textOfUri(uri);
    const offsets = (p) => text.split('\n').slice(0, p.line).reduce((n, l) => n + l.length + 1, 0) + p.character; // texts of LF lines
    const sorted = edits.map((e) => [offsets(e.range.start), offsets(e.range.end), e.newText]).sort((a, b) => b[0] - a[0]);
    let result = text;
    for (const [start, end, newText] of sorted) result = result.slice(0, start) + newText + result.slice(end);
    out.set(uri, result);
  }
  return out;
}

module.exports = { makeWorkspace, positionOf, rangeOfText, applyWorkspaceEdit };
