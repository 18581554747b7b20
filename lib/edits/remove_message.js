'use strict';
// removeMessage(text, key, options): the edits that remove a message (in `arb` with its
// `@name` metadata), with the separator that went with it; an object left empty goes too,
// unless options.keepEmpty. A key the text does not have gives no edits.

const { readOptions, openCatalog, resolvePath, locate } = require('./catalog_text');
const { Plan } = require('./plan');
const { lastNamed } = require('./placement');

function makeRemoveMessage(scanCatalog) {
  return function removeMessage(text, key, options) {
    const chosen = readOptions(options);
    const doc = openCatalog(scanCatalog, text, chosen);
    const path = resolvePath(doc, key, 'key');
    const found = locate(doc.root, path);
    if (!found.found) return [];
    const plan = new Plan(doc);
    const depth = path.length - 1;
    plan.remove(found.nodes[depth], found.indices[depth]);
    if (doc.layout === 'arb') {
      const metadata = lastNamed(doc.root.members, `@${path[0]}`);
      if (metadata >= 0) plan.remove(doc.root, metadata);
    }
    return plan.edits({ keepEmpty: chosen.keepEmpty });
  };
}

module.exports = { makeRemoveMessage };
