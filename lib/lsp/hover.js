'use strict';
// Hover on a key in a translation call: its value in every locale of its project, base first,
// the locales that lack it marked as missing.

const { keyAt, messagesOf } = require('./keys.js');
const { rangeOf } = require('./positions.js');

// Markdown's own characters in a value, escaped so that the value reads as it is.
const escapeMarkdown = (text) => text.replace(/[\\`*_[\]<>|~]/g, '\\$&').replace(/\r?\n/g, '↵');

function hover(workspace, file, document, position) {
  const found = keyAt(workspace, file, document.offsetAt(position));
  if (found === null || found.usage === undefined) return null;
  const lines = [`**${escapeMarkdown(found.key)}**`, ''];
  for (const { label, message, role } of messagesOf(workspace, found.groups, found.key)) {
    const name = role === 'base' ? `${escapeMarkdown(label)} (base)` : escapeMarkdown(label);
    lines.push(message === null ? `- ${name}: *missing*` : `- ${name}: ${escapeMarkdown(message.value)}`);
  }
  if (found.groups.length === 0) lines.push('*no catalogue in this project*');
  return { contents: { kind: 'markdown', value: lines.join('\n') }, range: rangeOf(document, found.usage.start, found.usage.end) };
}

module.exports = { hover };
