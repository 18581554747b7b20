// msgscan/eslint from an ES module: the default export and the named ones, and the option types.
import msgscan, { configs, rules, type MissingKeyOptions } from 'msgscan/eslint';
const opts: MissingKeyOptions = { base: 'locales/en.json', fix: 'base' };
const config = [configs.recommended, { files: ['**/*.json'], rules: { 'msgscan/missing-key': ['error', opts] } }];
const id: string = rules['missing-key'].meta.msgscan.id;
const same: typeof msgscan.configs = configs;
console.log(config, id, same, msgscan.languages.catalog.fileType);
