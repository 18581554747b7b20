'use strict';
// The totals of a run of --compare or check: how many findings each locale has for each reason,
// with those the baseline accepted and those of the baseline no longer found. Told after the
// findings, as a plain table on standard error and, in a GitHub Actions job, as a Markdown table
// in the step summary.

const NO_LOCALE = '(none)';

class Summary {
  constructor() {
    this.counts = new Map(); // locale -> Map(reason -> count)
    this.reasons = new Set();
    this.errors = 0;
    this.warnings = 0;
    this.baselined = 0;
    this.fixed = 0;
  }

  add(locale, finding) {
    const name = locale ?? NO_LOCALE;
    let row = this.counts.get(name);
    if (row === undefined) this.counts.set(name, (row = new Map()));
    row.set(finding.reason, (row.get(finding.reason) ?? 0) + 1);
    this.reasons.add(finding.reason);
    if (finding.severity === 'error') this.errors += 1;
    else this.warnings += 1;
  }

  // Rows of cells: a header, a row a locale (sorted), and the totals.
  rows() {
    const reasons = [...this.reasons].sort();
    const locales = [...this.counts.keys()].sort();
    const total = (row) => [...row.values()].reduce((a, b) => a + b, 0);
    const rows = [['locale', ...reasons, 'total']];
    for (const locale of locales) {
      const row = this.counts.get(locale);
      rows.push([locale, ...reasons.map((r) => String(row.get(r) ?? 0)), String(total(row))]);
    }
    const all = reasons.map((r) => locales.reduce((sum, l) => sum + (this.counts.get(l).get(r) ?? 0), 0));
    rows.push(['total', ...all.map(String), String(all.reduce((a, b) => a + b, 0))]);
    return rows;
  }

  headline() {
    const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
    const parts = [`${plural(this.errors, 'error')}, ${plural(this.warnings, 'warning')}`];
    if (this.baselined > 0) parts.push(`${this.baselined} in the baseline`);
    if (this.fixed > 0) parts.push(`${this.fixed} of the baseline fixed`);
    return parts.join('; ');
  }

  /** The plain table, columns aligned (numbers to the right). */
  text() {
    let out = `msgscan: ${this.headline()}\n`;
    if (this.reasons.size === 0) return out;
    const rows = this.rows();
    const widths = rows[0].map((_, c) => Math.max(...rows.map((row) => row[c].length)));
    for (const row of rows) out += `${row.map((cell, c) => (c === 0 ? cell.padEnd(widths[c]) : cell.padStart(widths[c]))).join('  ')}\n`;
    return out;
  }

  /** The same as a Markdown section. */
  markdown() {
    let out = `### msgscan\n\n${this.headline()}\n`;
    if (this.reasons.size === 0) return `${out}\n`;
    const rows = this.rows();
    const cells = (row) => `| ${row.map((cell) => cell.replace(/[|\\`*_<>[\]]/g, '\\$&')).join(' | ')} |`;
    out += `\n${cells(rows[0])}\n| --- |${' ---: |'.repeat(rows[0].length - 1)}\n`;
    for (const row of rows.slice(1)) out += `${cells(row)}\n`;
    return `${out}\n`;
  }
}

module.exports = { Summary };
