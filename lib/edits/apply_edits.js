'use strict';
// applyEdits(text, edits): the text with each edit's range [offset, offset + length) (UTF-16
// units) replaced by its content. The edits must be in text order and must not overlap, as
// every edit function returns them; any other list is refused (ERR_INVALID_ARG_VALUE) rather
// than applied in some order.

const { invalidArgType, invalidArgValue } = require('./errors');

function applyEdits(text, edits) {
  if (typeof text !== 'string') throw invalidArgType('The "text" argument', 'of type string', text);
  if (!Array.isArray(edits)) throw invalidArgType('The "edits" argument', 'an instance of Array', edits);
  const parts = [];
  let at = 0;
  for (let k = 0; k < edits.length; k++) {
    const edit = edits[k];
    if (typeof edit !== 'object' || edit === null) throw invalidArgType(`The "edits[${k}]" argument`, 'of type object', edit);
    const { offset, length, content } = edit;
    if (!Number.isInteger(offset) || !Number.isInteger(length) || offset < 0 || length < 0 || offset + length > text.length) {
      throw invalidArgValue(`argument 'edits[${k}]'`, 'must hold a range of the text', { offset, length });
    }
    if (typeof content !== 'string') throw invalidArgType(`The "edits[${k}].content" property`, 'of type string', content);
    if (offset < at) throw invalidArgValue(`argument 'edits[${k}]'`, 'must follow the previous edit without overlap', { offset, length });
    parts.push(text.slice(at, offset), content);
    at = offset + length;
  }
  parts.push(text.slice(at));
  return parts.join('');
}

module.exports = { applyEdits };
