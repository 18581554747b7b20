// msgscan/eslint for import (lib/eslint/index.mjs): the plugin of eslint.d.ts as the default
// export, and its parts as named exports.
import plugin from './eslint.js';

export type { CatalogRule, CatalogLanguage, CatalogLanguageOptions, FlatConfig, Plugin, CrossLocaleOptions, MissingKeyOptions, SortKeysOptions } from './eslint.js';
export declare const meta: plugin.Plugin['meta'];
export declare const languages: plugin.Plugin['languages'];
export declare const rules: plugin.Plugin['rules'];
export declare const configs: plugin.Plugin['configs'];
export default plugin;
