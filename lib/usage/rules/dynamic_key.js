'use strict';
// dynamic-key: a call whose key is built at run time, once at the call. Its static prefix makes
// every key under it count as used (so none of them is an unused-key); the warning asks for the
// keys to be declared. A `msgscan-keys:` comment on the call's line or the line before declares
// them, and silences it.

const meta = {
  id: 'dynamic-key',
  severity: 'warning',
  message: 'the key is built at run time: every key under "{key}" counts as used',
  // Of a key with no static prefix, which has no `key`.
  unprefixedMessage: 'the key is built at run time and has no static prefix: declare its keys with a msgscan-keys comment',
  description: 'A key made at run time: the keys under its static prefix count as used; a msgscan-keys comment at the call declares them.',
};

function check(context, report) {
  for (const { file, usages, declared } of context.sources) {
    const commented = new Set(declared.flatMap(({ line }) => [line, line + 1]));
    for (const usage of usages) {
      if (!usage.dynamic || usage.scope || commented.has(usage.line)) continue;
      report(file, usage.key === '' ? undefined : usage.key, usage.line, usage.col);
    }
  }
}

module.exports = { meta, check };
