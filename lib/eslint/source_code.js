'use strict';
// The SourceCode ESLint's rules see of a catalogue: its text, its lines, and one root node, the
// `Catalog`, that holds the scan's result (messages with their UTF-16 ranges, placeholders and
// problems). The root is the only node: every check reads the whole scan at once, and a
// traversal of a node per message would cost each file time that no rule uses.

const { LineTable } = require('../diagnostics/ranges');

const VISIT = 1;
const ENTER = 1;
const LEAVE = 2;

class CatalogSourceCode {
  /** text: the file's text as ESLint gives it (no byte order mark); ast: the Catalog node. */
  constructor({ text, ast }) {
    this.text = text;
    this.ast = ast;
    this.visitorKeys = VISITOR_KEYS;
  }

  // Both are made on first use: most files have nothing to report, and nothing asks for them.
  get lineTable() {
    return (this.lineTableMade ??= new LineTable(this.text));
  }

  get lines() {
    return (this.linesMade ??= this.text.split(/\r?\n/));
  }

  getLoc(node) {
    return node.loc;
  }

  getRange(node) {
    return node.range;
  }

  /** ESLint's location of a UTF-16 range of the text. */
  locOfRange(start, end) {
    return { start: this.lineTable.locOf(start), end: this.lineTable.locOf(end) };
  }

  *traverse() {
    yield { kind: VISIT, target: this.ast, phase: ENTER, args: [this.ast, null] };
    yield { kind: VISIT, target: this.ast, phase: LEAVE, args: [this.ast, null] };
  }

  // JSON has no comments, so a catalogue has no directives and no inline configuration.
  getDisableDirectives() {
    return { directives: [], problems: [] };
  }

  getInlineConfigNodes() {
    return [];
  }
}

const VISITOR_KEYS = { Catalog: [] };

module.exports = { CatalogSourceCode, VISITOR_KEYS };
