'use strict';
// Completion of keys inside a translation call: in the string literal a call passes (a usage the
// scan finds, which is where an editor that closes quotes leaves the cursor), or after the open
// quote of a call still being written (`t('he`), which the scan cannot read yet. The keys are
// the base catalogues' of the project; an i18next `ns:` prefix narrows them to that namespace's
// and is kept.

const { usageAt, groupsFor } = require('./keys.js');
const { rangeOf } = require('./positions.js');

const PRESET_FILES = {
  i18next: 'i18next',
  'browser-extension': 'webextension',
  'vue-i18n': 'vue_i18n',
  'next-intl': 'next_intl',
  formatjs: 'formatjs',
  'svelte-i18n': 'svelte_i18n',
  flutter: 'flutter',
};
// An open call's callee and the key begun after its quote, up to the cursor.
const OPEN_CALL = /([\w$][\w$.]*)\(\s*(['"`])([^'"`\\\n]*)$/;
const CompletionItemKind = { Value: 12 };

// The key begun before `offset`: { from (where the key's text starts), typed } or null.
function keyBegun(entry, offset) {
  const usage = usageAt(entry, offset);
  if (usage !== null) {
    const quote = entry.text[usage.start];
    if (quote !== "'" && quote !== '"' && quote !== '`') return null;
    // A literal still open at the end of the text has no closing quote.
    const closed = usage.end - usage.start >= 2 && entry.text[usage.end - 1] === quote;
    const to = closed ? usage.end - 1 : usage.end;
    if (offset <= usage.start || offset > to) return null;
    return { from: usage.start + 1, to, typed: entry.text.slice(usage.start + 1, offset) };
  }
  const lineStart = entry.text.lastIndexOf('\n', offset - 1) + 1;
  const open = OPEN_CALL.exec(entry.text.slice(lineStart, offset));
  if (open === null) return null;
  const calls = require(`../usage/presets/${PRESET_FILES[entry.project.preset]}`).calls.filter(([, property]) => property === undefined);
  if (!calls.some(([callee]) => callee === open[1])) return null;
  return { from: offset - open[3].length, to: offset, typed: open[3] };
}

function completion(workspace, file, document, position) {
  const entry = workspace.usagesIn(file);
  if (entry === null) return null;
  const begun = keyBegun(entry, document.offsetAt(position));
  if (begun === null) return null;
  const colon = entry.project.preset === 'i18next' ? begun.typed.indexOf(':') : -1;
  const namespace = colon > 0 ? begun.typed.slice(0, colon) : undefined;
  const from = namespace === undefined ? begun.from : begun.from + colon + 1;
  const range = rangeOf(document, from, begun.to);
  const items = new Map();
  for (const group of groupsFor(entry.project, namespace)) {
    const base = workspace.catalogue(group.base);
    if (base === null) continue;
    for (const m of base.scan) {
      if (items.has(m.key)) continue;
      items.set(m.key, { label: m.key, kind: CompletionItemKind.Value, detail: m.value, textEdit: { range, newText: m.key } });
    }
  }
  return { isIncomplete: false, items: [...items.values()] };
}

module.exports = { completion };
