'use strict';
// removeDuplicates(text, options): the edits that remove every member of an object that a
// later member of the same decoded name overrides, at any depth, keeping the last, which
// JSON.parse and i18n libraries read. (A key reached by two paths, `"a.b"` beside
// `"a": {"b": …}`, is two members, not a duplicate, and stays.)

const { readOptions, openCatalog } = require('./catalog_text');
const { Plan } = require('./plan');

function makeRemoveDuplicates(scanCatalog) {
  return function removeDuplicates(text, options) {
    const chosen = readOptions(options);
    const doc = openCatalog(scanCatalog, text, chosen, { allowDuplicates: true });
    if (!doc.scan.problems.some((problem) => problem.reason === 'duplicate-key')) return [];
    const plan = new Plan(doc);
    const stack = [doc.root];
    while (stack.length > 0) {
      const node = stack.pop();
      const seen = new Set();
      for (let k = node.members.length - 1; k >= 0; k--) {
        const member = node.members[k];
        if (member.value !== undefined) stack.push(member.value);
        if (node.kind !== 'object') continue;
        if (seen.has(member.name)) plan.remove(node, k);
        else seen.add(member.name);
      }
    }
    return plan.edits({ keepEmpty: true });
  };
}

module.exports = { makeRemoveDuplicates };
