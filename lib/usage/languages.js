'use strict';
// The language findKeyUsages and readSource read a source file in, from its name's extension:
// undefined for a file the preset reads nothing in. A browser extension's manifest.json, CSS and
// HTML are read for their `__MSG_name__` placeholders; Dart is Flutter's alone, HTML (an Angular
// template) ngx-translate's; a preset that names its languages takes only those.

const CODE = new Map([
  ['.js', 'js'], ['.mjs', 'js'], ['.cjs', 'js'], ['.jsx', 'jsx'],
  ['.ts', 'ts'], ['.mts', 'ts'], ['.cts', 'ts'], ['.tsx', 'tsx'],
  ['.vue', 'vue'], ['.svelte', 'svelte'], ['.dart', 'dart'],
]);
const TEXT = new Map([['.json', 'json'], ['.css', 'css'], ['.html', 'html'], ['.htm', 'html']]);

function extensionOf(file) {
  const slash = Math.max(file.lastIndexOf('/'), file.lastIndexOf('\\'));
  const dot = file.lastIndexOf('.');
  return dot > slash + 1 ? file.slice(dot).toLowerCase() : '';
}

/** The language of `file` for the preset (its module), or undefined. */
function languageOf(file, preset) {
  const extension = extensionOf(file);
  const language = CODE.get(extension) ?? TEXT.get(extension);
  if (preset.languages !== undefined) return preset.languages.includes(language) ? language : undefined;
  if (language === 'dart') return undefined;
  return CODE.has(extension) || preset.messageNames ? language : undefined;
}

module.exports = { languageOf };
