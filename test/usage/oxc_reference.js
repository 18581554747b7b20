'use strict';
// The reference for findKeyUsages: the same calls found by walking oxc-parser's syntax tree, as
// a real parser reads the code. A call counts when its callee is a path of identifiers (and
// `this`) joined by `.` or `?.` that a rule names; its first argument is a static key when it is
// a string literal or a template without expressions, else dynamic, with the prefix of its
// template head or of the string or template head at the far left of a `+` chain; a spread is
// dynamic. Property rules take the `id`
// values (static ones) of every object literal within the call's arguments; JSX rules an
// attribute's string, or its expression as a first argument is taken. Offsets are oxc's, in
// UTF-16 units.
//
// oxc-parser is an ES module (which require() cannot load on Node.js 18): loadReference() imports
// it, and gives null where it does not load at all, for the callers to skip.
let parseSync = null;

async function loadReference() {
  try {
    ({ parseSync } = await import('oxc-parser'));
    // The parser itself, for a test that walks the tree its own way.
    referenceUsages.parseSync = parseSync;
    return referenceUsages;
  } catch {
    return null;
  }
}

function calleePath(node) {
  if (node.type === 'Identifier') return node.name;
  if (node.type === 'ThisExpression') return 'this';
  if (node.type === 'MemberExpression' && !node.computed && node.property.type === 'Identifier') {
    const object = calleePath(node.object);
    return object === null ? null : `${object}.${node.property.name}`;
  }
  return null;
}

function staticValue(node) {
  if (node.type === 'Literal' && typeof node.value === 'string') return node.value;
  if (node.type === 'TemplateLiteral' && node.expressions.length === 0) return node.quasis[0].value.cooked;
  return null;
}

function prefixOf(node) {
  if (node.type === 'TemplateLiteral') return node.quasis[0].value.cooked;
  if (node.type === 'BinaryExpression' && node.operator === '+') {
    let left = node.left;
    while (left.type === 'BinaryExpression' && left.operator === '+') left = left.left;
    return left.type === 'TemplateLiteral' ? left.quasis[0].value.cooked : typeof left.value === 'string' ? left.value : '';
  }
  return '';
}

function keySlot(node, out, staticOnly) {
  const value = staticValue(node);
  if (value !== null) out.push({ key: value, start: node.start, end: node.end, dynamic: false });
  else if (!staticOnly) out.push({ key: prefixOf(node), start: node.start, end: node.end, dynamic: true });
}

function each(node, visit) {
  if (node === null || typeof node !== 'object') return;
  if (Array.isArray(node)) {
    for (const child of node) each(child, visit);
    return;
  }
  if (typeof node.type === 'string' && visit(node) === false) return;
  for (const key in node) {
    if (key !== 'start' && key !== 'end' && key !== 'type') each(node[key], visit);
  }
}

function propertyValues(args, property, out) {
  each(args, (node) => {
    if (node.type !== 'Property' || node.computed || node.shorthand || node.method || node.kind !== 'init') return;
    const name = node.key.type === 'Identifier' ? node.key.name : node.key.type === 'Literal' ? node.key.value : null;
    if (name === property) keySlot(node.value, out, true);
  });
}

// `rules`: { calls: [[callee, property?]], attributes: [[element, attribute]] }, a preset's data.
function referenceUsages(source, rules, filename = 'source.jsx') {
  const { program, errors } = parseSync(filename, source);
  const calls = new Map(rules.calls.map(([callee, property = '']) => [callee, property]));
  const out = [];
  each(program, (node) => {
    if (node.type === 'CallExpression') {
      const property = calls.get(calleePath(node.callee));
      if (property === undefined) return;
      if (property !== '') propertyValues(node.arguments, property, out);
      else if (node.arguments.length > 0) keySlot(node.arguments[0], out, false);
    } else if (node.type === 'JSXOpeningElement' && node.name.type === 'JSXIdentifier') {
      for (const attribute of node.attributes) {
        if (attribute.type !== 'JSXAttribute' || attribute.name.type !== 'JSXIdentifier' || attribute.value === null) continue;
        if (!rules.attributes.some(([e, a]) => e === node.name.name && a === attribute.name.name)) continue;
        const { value } = attribute;
        if (value.type === 'Literal') out.push({ key: value.value, start: value.start, end: value.end, dynamic: false });
        else if (value.type === 'JSXExpressionContainer' && value.expression.type !== 'JSXEmptyExpression') keySlot(value.expression, out, false);
      }
    }
  });
  out.sort((a, b) => a.start - b.start);
  return { usages: out, errors };
}

module.exports = { loadReference };
