'use strict';
// renameMessage(text, from, to, options): the edits that rename or move a message, its value's
// text kept as written. Within one object only the name's token changes (in `arb` the `@name`
// metadata's too), so the member keeps its place; to another object the member moves where
// setMessage would put it (after options.order's nearest preceding sibling, creating missing
// objects) and an object it leaves empty goes, unless options.keepEmpty. Refused: a `from` the
// text lacks (ERR_MSGSCAN_KEY_MISSING), a `to` that exists, as a member, as an object holding
// messages, under a message or as another path's key (ERR_MSGSCAN_KEY_EXISTS).

const { invalidArgValue, editError } = require('./errors');
const { readOptions, openCatalog, resolvePath, locate, keyText, tapeMember, tapeHolder } = require('./catalog_text');
const { Plan } = require('./plan');
const { encodeString, escapesNonAscii, upperHex } = require('./text_style');
const { memberChain } = require('./build_text');
const { checkOrder, placeAfter, lastNamed } = require('./placement');
const { skipSpace, stringEnd } = require('./tree');

function makeRenameMessage(scanCatalog) {
  return function renameMessage(text, from, to, options) {
    const chosen = readOptions(options, { order: checkOrder });
    const doc = openCatalog(scanCatalog, text, chosen);
    const fromPath = resolvePath(doc, from, 'from');
    const toPath = resolvePath(doc, to, 'to');
    const fromKey = keyText(fromPath, doc.separator);
    const toKey = keyText(toPath, doc.separator);
    if (startsWith(toPath, fromPath)) {
      throw invalidArgValue("argument 'to'", `must not be "${fromKey}" or lie inside it`, to);
    }
    const quick = doc.plain ? renameInTape(doc, fromPath, toPath) : renameInPlace(doc, fromPath, toPath, toKey);
    if (quick !== undefined) return quick;

    const source = locate(doc.root, fromPath);
    if (!source.found) throw editError('ERR_MSGSCAN_KEY_MISSING', `The catalogue has no "${fromKey}"`, { key: fromKey });
    const target = locate(doc.root, toPath);
    const depth = target.indices.length - 1;
    const blocked = !target.found && target.indices[depth] >= 0;
    const taken =
      target.found ||
      blocked ||
      keyTaken(doc, toPath, toKey) ||
      (doc.layout === 'arb' && lastNamed(doc.root.members, `@${toPath[0]}`) >= 0);
    if (taken) throw editError('ERR_MSGSCAN_KEY_EXISTS', `The catalogue already has "${toKey}"`, { key: toKey });
    const node = target.nodes[depth];
    if (node.kind !== 'object') {
      throw editError('ERR_MSGSCAN_NOT_AN_OBJECT', `"${keyText(toPath.slice(0, depth), doc.separator)}" is not an object`);
    }

    const sourceNode = source.nodes[fromPath.length - 1];
    const sourceIndex = source.indices[fromPath.length - 1];
    const member = sourceNode.members[sourceIndex];
    const plan = new Plan(doc);
    if (node === sourceNode && depth === toPath.length - 1) {
      plan.replace(member.keyStart, member.keyEnd, encodeString(toPath[depth], doc.style));
      renameMetadata(doc, plan, fromPath, toPath);
      return plan.edits();
    }
    plan.remove(sourceNode, sourceIndex);
    const valueText = doc.text.slice(member.valueStart, member.valueEnd);
    const colon = doc.text.slice(member.keyEnd, member.valueStart);
    plan.insert(node, placeAfter(doc, node, toPath, depth, chosen.order), memberChain(doc.style, toPath.slice(depth), () => valueText, colon));
    return plan.edits({ keepEmpty: chosen.keepEmpty });
  };
}

// A rename within one object read from the scan alone, without walking the text's objects:
// taken only when nothing in the text can be a member named `to` that the scan does not
// report (no token of that name, no member name with a \u escape, which could spell it), and
// not in `arb` or `messages`, whose members are more than the messages; undefined otherwise.
function renameInPlace(doc, fromPath, toPath, toKey) {
  const depth = fromPath.length - 1;
  if (toPath.length !== fromPath.length || !startsWith(toPath, fromPath.slice(0, depth))) return undefined;
  const name = toPath[depth];
  if (typeof name !== 'string' || /["\\/\u0000-\u001f\u007f-\uffff]/.test(name) || hasEscapedName(doc.text)) return undefined;
  if (doc.text.includes(`"${name}"`)) return undefined;
  if (doc.layout === 'messages' || doc.layout === 'arb' || doc.scan.problems.length > 0) return undefined;
  const message = doc.scan.find((candidate) => samePath(candidate.path, fromPath));
  if (message === undefined || doc.scan.some((candidate) => candidate.key === toKey)) return undefined;
  return [{ offset: message.keyStart, length: message.keyEnd - message.keyStart, content: `"${name}"` }];
}

// A rename within one object of a plain text, found on its tape alone: its member names are
// unique in each object and none holds the separator, so the member's own name token is the one
// edit when the object has no member named `to`; undefined for anything else (another object,
// a name that exists or holds the separator, the `arb` layout's metadata).
function renameInTape(doc, fromPath, toPath) {
  const depth = fromPath.length - 1;
  if (doc.layout === 'arb' || toPath.length !== fromPath.length || !startsWith(toPath, fromPath.slice(0, depth))) return undefined;
  const name = toPath[depth];
  if (typeof name !== 'string' || typeof fromPath[depth] !== 'string' || name.includes(doc.separator)) return undefined;
  const { text, tape } = doc;
  const object = tapeHolder(text, tape, fromPath);
  if (object < 0) return undefined;
  const member = tapeMember(text, tape, object, fromPath[depth]);
  if (member < 0 || tapeMember(text, tape, object, name) >= 0) return undefined;
  const start = tape.begin(member);
  return [{ offset: start, length: tape.end(member) - start, content: encodeString(name, nameStyle(text)) }];
}

// What encodeString needs of the file's style, without its objects.
function nameStyle(text) {
  return { escapeNonAscii: escapesNonAscii(text), upperHex: upperHex(text) };
}

// Whether a member name of the text holds a \u escape: a string token with one that a colon
// follows. (Such escapes are rare; each costs a look at the end of its token.)
function hasEscapedName(text) {
  for (let at = text.indexOf('\\u'); at >= 0; at = text.indexOf('\\u', at + 2)) {
    const end = stringEnd(text, at);
    if (text.charCodeAt(skipSpace(text, end)) === 0x3a) return true;
  }
  return false;
}

// Whether a message of another path has the key `toKey`. In a plain text a key is its path
// joined, so only a `to` whose names hold the separator can meet another path's key.
function keyTaken(doc, toPath, toKey) {
  if (doc.plain && !toPath.some((segment) => typeof segment === 'string' && segment.includes(doc.separator))) return false;
  return doc.scan.some((message) => message.key === toKey);
}

function renameMetadata(doc, plan, fromPath, toPath) {
  if (doc.layout !== 'arb') return;
  const index = lastNamed(doc.root.members, `@${fromPath[0]}`);
  if (index < 0) return;
  const member = doc.root.members[index];
  plan.replace(member.keyStart, member.keyEnd, encodeString(`@${toPath[0]}`, doc.style));
}

function samePath(a, b) {
  return a.length === b.length && startsWith(a, b);
}

function startsWith(path, prefix) {
  if (path.length < prefix.length) return false;
  for (let d = 0; d < prefix.length; d++) if (path[d] !== prefix[d]) return false;
  return true;
}

module.exports = { makeRenameMessage };
