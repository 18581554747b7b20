'use strict';
// Angular's ngx-translate and transloco: in code (TypeScript) `translate.instant('key')`,
// `translate.get`, `translate.stream` (on `this.translate` too), ngx-translate-extract's
// `marker('key')`, transloco's `translate('key')`, `translocoService.translate('key')` and the
// `t('key')` of a `*transloco="let t"` template; in a component's template (language html, an
// Angular template) those calls in `{{ }}` and bound attributes, the pipes `'key' | translate`
// and `'key' | transloco`, and the directives `[translate]="'key'"` and `[transloco]="'key'"`.
module.exports = {
  languages: ['ts', 'js', 'html'],
  angular: true,
  calls: [
    ['translate.instant'], ['this.translate.instant'], ['translate.get'], ['this.translate.get'],
    ['translate.stream'], ['this.translate.stream'], ['marker'], ['translate'],
    ['translocoService.translate'], ['this.translocoService.translate'], ['this.transloco.translate'], ['t'],
  ],
  attributes: [],
  directives: ['[translate]', '[transloco]'],
  pipes: ['translate', 'transloco'],
  usage: (found) => ({ key: found.key }),
};
