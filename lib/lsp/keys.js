'use strict';
// A key as the features see it: where the cursor is on one (a translation call's literal in a
// source file, or a message's key or value in a catalogue), and the key's messages across the
// catalogues of its project.

const path = require('node:path');
const { localeOfPath } = require('../locale.js');

/** The catalogue `file`'s locale as hover shows it: ARB's @@locale, its path's, else its name. */
function localeLabel(file, scan) {
  return scan?.locale ?? localeOfPath(file) ?? path.basename(file);
}

/** Whether `group` holds the keys of a usage in `namespace` (i18next's `ns:key`). */
function groupServes(group, namespace) {
  return group.name === '' || namespace === undefined || group.name === namespace || path.basename(group.name) === namespace;
}

/** The groups of `project` a usage's namespace points to; every group when none is named. */
function groupsFor(project, namespace) {
  const names = (g) => g.name !== '' && (g.name === namespace || path.basename(g.name) === namespace);
  const named = namespace === undefined ? [] : project.groups.filter(names);
  return named.length > 0 ? named : project.groups.filter((g) => groupServes(g, namespace));
}

/** The usage of source `entry` (workspace.usagesIn) whose literal holds `offset`, or null. */
function usageAt(entry, offset) {
  return entry.usages.find((u) => u.start <= offset && offset <= u.end) ?? null;
}

/** The message of a catalogue scan whose key or value holds `offset`, or null. */
function messageAt(scan, offset) {
  for (const m of scan) {
    if ((m.keyStart <= offset && offset <= m.keyEnd) || (m.valueStart <= offset && offset <= m.valueEnd)) return m;
  }
  return null;
}

/**
 * What the cursor at `offset` of `file` is on: { project, key, namespace, groups, usage?,
 * message? }, or null when it is on no key (or on a key built at run time).
 */
function keyAt(workspace, file, offset) {
  const catalogue = workspace.catalogueEntry(file);
  if (catalogue !== null) {
    const read = workspace.catalogue(file);
    const message = read === null ? null : messageAt(read.scan, offset);
    if (message === null) return null;
    return { project: catalogue.project, key: message.key, namespace: undefined, groups: [catalogue.group], message };
  }
  const entry = workspace.usagesIn(file);
  if (entry === null) return null;
  const usage = usageAt(entry, offset);
  if (usage === null || usage.dynamic) return null;
  return { project: entry.project, key: usage.key, namespace: usage.namespace, groups: groupsFor(entry.project, usage.namespace), usage, entry };
}

/** The first message of a scanned catalogue with `key`, or null (an index kept on the scan). */
function messageOf(read, key) {
  if (read.byKey === undefined) {
    read.byKey = new Map();
    for (const m of read.scan) if (!read.byKey.has(m.key)) read.byKey.set(m.key, m);
  }
  return read.byKey.get(key) ?? null;
}

/** Every catalogue of `groups`, base first: { file, role, label, read, message (null: missing) }. */
function messagesOf(workspace, groups, key) {
  const found = [];
  for (const group of groups) {
    for (const [file, role] of [[group.base, 'base'], ...group.translations.map((t) => [t, 'translation'])]) {
      const read = workspace.catalogue(file);
      const message = read === null ? null : messageOf(read, key);
      found.push({ file, role, group, label: localeLabel(file, read?.scan), read, message });
    }
  }
  return found;
}

/** Whether a usage in the project's sources names `key` of `group` (a dynamic one by its prefix). */
function usesOf(workspace, project, group, key) {
  const uses = [];
  for (const file of workspace.sourceFiles(project)) {
    const entry = workspace.usagesIn(file);
    if (entry === null) continue;
    for (const usage of entry.usages) {
      if (!groupServes(group, usage.namespace)) continue;
      if (usage.dynamic ? usage.key !== '' && key.startsWith(usage.key) : usage.key === key) uses.push({ file, entry, usage });
    }
  }
  return uses;
}

module.exports = { keyAt, messageOf, messagesOf, usesOf, usageAt, messageAt, groupsFor, groupServes, localeLabel };
