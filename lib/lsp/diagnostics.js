'use strict';
// The diagnostics of a catalogue: its scan's problems (a duplicate key, a trailing comma, a value
// that is not a string, ...) and, for a translation, the findings of the checks against its base
// as the project's rules, ignored keys and ignored files have them. Each at a UTF-16 range of the
// text the workspace holds (the open buffer, else the disk): a problem's token, a finding's own
// range (both scanned with ranges), or, for a finding about a key, that key. A finding's `data`
// ({ reason, key }) is for the code actions.

const { rangeOf } = require('./positions.js');
const { tokenEnd } = require('../diagnostics/ranges.js');
const { messageOf } = require('./keys.js');

const SEVERITY = { error: 1, warning: 2 };
const SOURCE = 'msgscan';
// Findings about the key itself, shown on the key rather than on its value.
const ON_KEY = new Set(['extra-key', 'missing-key']);

function diagnostic(document, [start, end], { reason, severity, message, key }) {
  return {
    range: rangeOf(document, start, end),
    severity: SEVERITY[severity] ?? SEVERITY.error,
    code: reason,
    source: SOURCE,
    message,
    data: { reason, key },
  };
}

/** The protocol diagnostics of catalogue `file` (workspace.catalogueEntry(file) not null). */
function catalogueDiagnostics(workspace, file) {
  const read = workspace.catalogue(file);
  if (read === null) return [];
  const { document, scan } = read;
  const problems = (only) => only.map((p) => diagnostic(document, [p.offset, tokenEnd(read.text, p.offset)], p));
  const { project, group, role } = workspace.catalogueEntry(file);
  if (role !== 'translation' || project.policy.ignoresFile(file)) return problems(scan.problems);
  const base = workspace.catalogue(group.base);
  if (base === null) return problems(scan.problems);
  // A translation's unreadable messages are findings of the checks (bad-message, with the
  // project's level for it), as the command line tells them: not the scan's problems too.
  const out = problems(scan.problems.filter((p) => p.reason !== 'bad-message'));
  const { compareCatalogs } = require('../../index.js');
  const untranslated = project.rules.untranslated === 'warn' || project.rules.untranslated === 'error';
  const findings = compareCatalogs(base.scan, scan, { translationPath: file, untranslated, rules: project.rules, ranges: true });
  for (const f of project.policy.apply(file, findings).shown) {
    const d = diagnostic(document, keyRange(read, f, f.start, ON_KEY.has(f.reason)) ?? [f.start, f.end], f);
    if (f.baseStart !== undefined) {
      const where = keyRange(base, f, f.baseStart, true) ?? [f.baseStart, f.baseEnd];
      d.relatedInformation = [{ location: { uri: workspace.uriOf(group.base), range: rangeOf(base.document, ...where) }, message: 'in the base' }];
    }
    out.push(d);
  }
  return out;
}

// The range of the key of finding `f`'s message in catalogue `read`, when `onKey` and the finding
// stands at that message's value (`start`); else null.
function keyRange(read, f, start, onKey) {
  if (!onKey || f.key === undefined) return null;
  const message = messageOf(read, f.key);
  return message !== null && message.valueStart === start ? [message.keyStart, message.keyEnd] : null;
}

/** The catalogues whose diagnostics depend on `file`: a base's translations. */
function dependantsOf(workspace, file) {
  const entry = workspace.catalogueEntry(file);
  return entry?.role === 'base' ? entry.group.translations : [];
}

module.exports = { catalogueDiagnostics, dependantsOf };
