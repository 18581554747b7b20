'use strict';
// bad-message: a translation message that its placeholder syntax cannot read, at the place the
// reader gave up; the other placeholder checks pass it over.

const meta = {
  id: 'bad-message',
  severity: 'error',
  message: 'message cannot be read: {detail}',
  description: 'A translation message that its placeholder syntax cannot read.',
};

function check(context, report) {
  for (const problem of context.badMessages) {
    const named = problem.name === undefined ? {} : { name: problem.name };
    report(problem.key, problem.line, problem.col, { ...named, detail: problem.detail }, context.badMessageSpan(problem));
  }
}

module.exports = { meta, check };
