'use strict';
// The diagnostics of a catalogue: its scan's problems (a duplicate key, a trailing comma, a value
// that is not a string, ...) and, for a translation, the findings of the checks against its base
// as the project's rules, ignored keys and ignored files have them. Each at a UTF-16 range of the
// text the workspace holds (the open buffer, else the disk): the key or value the place starts,
// else the token there. A finding's `data` ({ reason, key }) is for the code actions.

const { placeAt, placeAtColumn, rangeOf } = require('./positions.js');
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
  const out = scan.problems.map((p) => diagnostic(document, placeAt(read, p.offset), p));
  const { project, group, role } = workspace.catalogueEntry(file);
  if (role !== 'translation' || project.policy.ignoresFile(file)) return out;
  const base = workspace.catalogue(group.base);
  if (base === null) return out;
  const { compareCatalogs } = require('../../index.js');
  const untranslated = project.rules.untranslated === 'warn' || project.rules.untranslated === 'error';
  const findings = compareCatalogs(base.scan, scan, { translationPath: file, untranslated, rules: project.rules });
  for (const f of project.policy.apply(file, findings).shown) {
    const own = f.key === undefined ? null : messageOf(read, f.key);
    const d = diagnostic(document, placeAtColumn(read, f.line, f.col, own, ON_KEY.has(f.reason)), f);
    if (f.baseLine !== undefined) {
      const where = placeAtColumn(base, f.baseLine, f.baseCol, f.key === undefined ? null : messageOf(base, f.key), true);
      d.relatedInformation = [{ location: { uri: workspace.uriOf(group.base), range: rangeOf(base.document, ...where) }, message: 'in the base' }];
    }
    out.push(d);
  }
  return out;
}

/** The catalogues whose diagnostics depend on `file`: a base's translations. */
function dependantsOf(workspace, file) {
  const entry = workspace.catalogueEntry(file);
  return entry?.role === 'base' ? entry.group.translations : [];
}

module.exports = { catalogueDiagnostics, dependantsOf };
