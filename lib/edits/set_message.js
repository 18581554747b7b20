'use strict';
// setMessage(text, key, value, options): the edits that set a message's value, or add the
// message where it is missing: in `nested` with the objects its path lacks, in `messages` as a
// `{ "message": … }` entry, in `arb` with `options.metadata` as its `@name` object next to it
// (an existing `@name` object is replaced by it). A new member goes where placement.js says.
// A value is written as the file writes strings (text_style.js); an existing value's token is
// the only text replaced.

const { invalidArgType, editError } = require('./errors');
const { readOptions, openCatalog, resolvePath, locate, checkAddable, keyText, checkWellFormed } = require('./catalog_text');
const { Plan, memberIndent, isInline } = require('./plan');
const { encodeString } = require('./text_style');
const { memberChain, valueText, joined } = require('./build_text');
const { checkOrder, placeAfter, lastNamed } = require('./placement');

const OPTIONS = {
  order: checkOrder,
  metadata(value, what) {
    if (typeof value !== 'object' || value === null || Array.isArray(value)) {
      throw invalidArgType(`The "${what}" property`, 'of type object', value);
    }
  },
};

function makeSetMessage(scanCatalog) {
  return function setMessage(text, key, value, options) {
    const chosen = readOptions(options, OPTIONS);
    const doc = openCatalog(scanCatalog, text, chosen);
    const path = resolvePath(doc, key, 'key');
    if (typeof value !== 'string') throw invalidArgType('The "value" argument', 'of type string', value);
    checkWellFormed(value, "argument 'value'");
    const plan = new Plan(doc);
    const { style } = doc;
    const found = locate(doc.root, path);
    const leafString = () => encodeString(value, style);
    if (found.found) {
      const node = found.nodes[found.nodes.length - 1];
      const index = found.indices[found.indices.length - 1];
      const member = node.members[index];
      if (doc.layout === 'messages') setEntryMessage(doc, plan, member, value);
      else if (member.value !== undefined) {
        throw editError('ERR_MSGSCAN_NOT_A_MESSAGE', `"${keyText(path, doc.separator)}" is an ${member.value.kind}, not a message`);
      } else plan.replace(member.valueStart, member.valueEnd, leafString());
      if (doc.layout === 'arb' && chosen.metadata !== undefined) setMetadata(doc, plan, index, path[0], chosen.metadata);
      return plan.edits();
    }
    const depth = found.indices.length - 1;
    const node = found.nodes[depth];
    if (found.indices[depth] >= 0 || node.kind !== 'object') {
      const blocker = keyText(path.slice(0, found.indices[depth] >= 0 ? depth + 1 : depth), doc.separator);
      throw editError('ERR_MSGSCAN_NOT_AN_OBJECT', `"${blocker}" is not an object: "${keyText(path, doc.separator)}" cannot be added under it`);
    }
    checkAddable(path, depth, 'key', key);
    const names = path.slice(depth);
    let build;
    if (doc.layout === 'messages') {
      build = memberChain(style, names, (indent, inline) => valueText(style, { message: value }, indent, inline || entriesInline(doc)));
    } else {
      build = memberChain(style, names, leafString);
    }
    if (doc.layout === 'arb' && chosen.metadata !== undefined) {
      const metadata = memberChain(style, [`@${path[0]}`], (indent, inline) => valueText(style, chosen.metadata, indent, inline));
      build = joined(style, [build, metadata]);
    }
    plan.insert(node, placeAfter(doc, node, path, depth, chosen.order), build);
    return plan.edits();
  };
}

// An existing `messages` entry: its `message` string replaced, or one added first in it.
function setEntryMessage(doc, plan, member, value) {
  const entry = member.value;
  const token = encodeString(value, doc.style);
  if (entry === undefined || entry.kind !== 'object') {
    plan.replace(member.valueStart, member.valueEnd, valueText(doc.style, { message: value }, '', true));
    return;
  }
  const index = lastNamed(entry.members, 'message');
  if (index >= 0) plan.replace(entry.members[index].valueStart, entry.members[index].valueEnd, token);
  else plan.insert(entry, -1, (indent, inline) => memberChain(doc.style, ['message'], () => token)(indent, inline));
}

// The `@name` object of an ARB message: replaced, or added right after the message.
function setMetadata(doc, plan, index, name, metadata) {
  const { root, style } = doc;
  const at = lastNamed(root.members, `@${name}`);
  if (at >= 0) {
    const member = root.members[at];
    const indent = memberIndent(doc, root);
    plan.replace(member.valueStart, member.valueEnd, valueText(style, metadata, indent, isInline(doc, root)));
  } else {
    plan.insert(root, index, memberChain(style, [`@${name}`], (indent, inline) => valueText(style, metadata, indent, inline)));
  }
}

// Whether the file writes its `messages` entries on one line each (as its first one is).
function entriesInline(doc) {
  const first = doc.root.members.find((member) => member.value !== undefined && member.value.members.length > 0);
  return first !== undefined && !doc.text.slice(first.valueStart, first.valueEnd).includes('\n');
}

module.exports = { makeSetMessage };
