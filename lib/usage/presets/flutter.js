'use strict';
// Flutter's generated localizations (gen-l10n, intl_utils) in Dart: the getter or method named
// after `AppLocalizations.of(context)!.`, `S.of(context).`, `S.current.`, `context.l10n.` or a
// local `l10n.` (as `final l10n = AppLocalizations.of(context)!;` names it) is the key, as in
// `AppLocalizations.of(context)!.helloWorld` and `l10n.greeting(name)`. Dart only.
// `localeName` is the generated class's own member, not a message.
module.exports = {
  languages: ['dart'],
  predefined: (key) => key === 'localeName',
  calls: [],
  attributes: [],
  accessors: [['AppLocalizations.of', 'call'], ['S.of', 'call'], ['S.current'], ['context.l10n'], ['l10n']],
  usage: (found) => ({ key: found.key }),
};
