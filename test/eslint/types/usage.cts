// msgscan/eslint from CommonJS: export = and the namespace's types.
import msgscan = require('msgscan/eslint');
const level: 'error' | 'warn' | 'off' | ['error' | 'warn' | 'off', ...unknown[]] = msgscan.configs.recommended.rules['msgscan/missing-key'];
const o: msgscan.SortKeysOptions = { order: 'base' };
console.log(level, o);
