'use strict';
// undefined-key: a key that code passes and no catalogue defines (neither itself, nor as a plural
// or context family's stem, nor as an object of keys), at the call. Named apart from the
// catalogue rule missing-key, a key of the base that a translation lacks.

const meta = {
  id: 'undefined-key',
  severity: 'error',
  message: 'key "{key}" is in no catalogue',
  description: 'A key passed in the code that no catalogue defines (predefined browser-extension messages excepted).',
};

function check(context, report) {
  for (const { file, usages } of context.sources) {
    const scopes = context.scopesOf(usages);
    const unknownScope = context.hasUnknownScope(usages);
    for (const usage of usages) {
      if (usage.scope || usage.dynamic || context.isDefined(usage, scopes, unknownScope)) continue;
      report(file, usage.key, usage.line, usage.col, usage.namespace === undefined ? undefined : { namespace: usage.namespace });
    }
  }
}

module.exports = { meta, check };
