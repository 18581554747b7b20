'use strict';
// placeholder-type: a placeholder used as another type than in the base message ({n} there,
// {n, plural, …} here), at the first use of that type.

const meta = {
  id: 'placeholder-type',
  severity: 'error',
  message: 'placeholder "{name}" is {type} here but {baseType} in the base',
  description: 'A placeholder of another type than the base message gives it.',
};

function check(context, report) {
  for (const pair of context.pairs) {
    const names = context.placeholderNames(pair);
    if (names === null) continue;
    for (const [name, types] of names.ours) {
      const baseTypes = names.theirs.get(name);
      if (baseTypes === undefined) continue;
      for (const [type, p] of types) {
        if (!baseTypes.has(type)) report(pair.key, p.line, p.col, { name, type, baseType: baseTypes.keys().next().value }, p);
      }
    }
  }
}

module.exports = { meta, check };
