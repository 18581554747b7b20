'use strict';
// unused-key: a key of a catalogue that no code uses, directly or not (rules/context.js says
// what counts), at its definition in every catalogue that has it.

const meta = {
  id: 'unused-key',
  severity: 'warning',
  message: 'key "{key}" is used nowhere in the code',
  description: 'A catalogue key that no source file uses: no call passes it, no literal holds it, no dynamic prefix or declared pattern covers it.',
};

function check(context, report) {
  for (const { file, messages } of context.catalogues) {
    for (const { key, line, col } of messages) if (!context.isUsed(key)) report(file, key, line, col);
  }
}

module.exports = { meta, check };
