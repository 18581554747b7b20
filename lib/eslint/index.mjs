// msgscan/eslint for import: the same plugin object as require('msgscan/eslint').
import plugin from './index.js';

export const { meta, languages, rules, configs } = plugin;
export default plugin;
