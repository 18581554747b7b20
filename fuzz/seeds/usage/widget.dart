import 'package:flutter/material.dart';
// S.of(context).no
Widget build(BuildContext context) {
  final l10n = AppLocalizations.of(context)!;
  return Text('${AppLocalizations.of(context)!.title} $n', style: r'S.of(c).no');
  /* /* nested */ context.l10n.no */ context.l10n.bye;
}
