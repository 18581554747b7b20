// Compiled with `tsc --noEmit -p test/napi`: the declarations must accept what the module allows
// and refuse what it refuses.
import msgscan, { Message, parseJson, parseJsonFile, scanJson, scanJsonFile } from 'msgscan';
import type {
  MsgscanError,
  ProblemReason,
  ScannedEntry,
  ScannedEntryWithRanges,
  ScanResult,
  StatusName,
} from 'msgscan';

const messages: Message[] = parseJson('{"a":"b"}');
const fromFile: Message[] = parseJsonFile('catalogue.json');
const first: Message | undefined = [...messages, ...fromFile][0];
if (first) {
  const key: string = first.key;
  const value: string = first.value;
  const line: number = first.line;
  const col: number = first.col;
  first.key = `${key}.copy`;
  first.line = line + col + value.length;
  // @ts-expect-error line is a number
  first.line = '5';
  // @ts-expect-error key is a string
  first.key = 5;
}
msgscan.parseJson('{}');

// @ts-expect-error the class cannot be constructed
new Message();
// @ts-expect-error the text must be a string
parseJson(42);
// @ts-expect-error a path is required
parseJsonFile();

try {
  parseJsonFile('missing.json');
} catch (error) {
  const failure = error as MsgscanError;
  const code: StatusName = failure.code;
  const message: string = failure.message;
  // @ts-expect-error codes are status names
  const wrong: StatusName = 'ENOENT';
  void [code, message, wrong];
}

const scanned: ScannedEntry[] = scanJson('{"a":"b"}');
const fromDisk: ScannedEntry[] = scanJsonFile(new URL('file:///catalogue.json'));
const ranged: ScannedEntryWithRanges[] = scanJson('{"a":"b"}', { ranges: true });
const both: ScannedEntry[] = scanJsonFile(Buffer.from('catalogue.json'), { ranges: false });
const firstRange: number | undefined = ranged[0]?.valueEnd;
const result: ScanResult = scanJson('{"a":1}');
if (!result.complete && result.problem) {
  const where: string = `${result.problem.line}:${result.problem.col} ${result.problem.reason}`;
  void where;
}
const offset: number | undefined = scanJson('{', { ranges: true }).problem?.offset;
// @ts-expect-error reasons are the documented codes
const reason: ProblemReason = 'missing-comma';
void [scanned, fromDisk, both, firstRange, offset, reason];
// @ts-expect-error without the option there are no ranges
scanJson('{}')[0]?.keyStart;
// @ts-expect-error the text must be a string
scanJson(Buffer.from('{}'));
// @ts-expect-error ranges is a boolean
scanJson('{}', { ranges: 1 });

import { scanCatalog, scanCatalogFile } from 'msgscan';
import type { CatalogMessage, CatalogProblemReason, CatalogResult } from 'msgscan';

const catalog: CatalogResult = scanCatalog('{"a":{"b":"c"}}', { layout: 'nested', separator: '/' });
const path: Array<string | number> | undefined = catalog[0]?.path;
const described: string | undefined = catalog[0]?.description;
const catalogRange: number | undefined = scanCatalogFile('app_en.arb', { ranges: true })[0]?.valueStart;
const problemOffset: number | undefined = scanCatalog('{', { ranges: true }).problems[0]?.offset;
const layoutUsed: 'flat' | 'nested' | 'messages' | 'arb' = catalog.layout;
const locale: string | undefined = catalog.locale;
const firstMessage: CatalogMessage | undefined = catalog[0];
void [path, described, catalogRange, problemOffset, layoutUsed, locale, firstMessage];
// @ts-expect-error reasons are the documented codes
const catalogReason: CatalogProblemReason = 'trailing-comma';
void catalogReason;
// @ts-expect-error layouts are the documented names
scanCatalog('{}', { layout: 'yaml' });
// @ts-expect-error without the option there are no ranges
scanCatalog('{}')[0]?.valueStart;

import { compareCatalogs } from 'msgscan';
import type { Finding, Placeholder } from 'msgscan';

const withPlaceholders = scanCatalog('{"a":"{n}"}', { placeholders: 'icu' });
const placeholder: Placeholder | undefined = withPlaceholders[0]?.placeholders?.[0];
const findings: Finding[] = compareCatalogs(withPlaceholders, withPlaceholders, { locale: 'de', untranslated: true });
const severity: 'error' | 'warning' | undefined = findings[0]?.severity;
void [placeholder, severity];
// @ts-expect-error syntaxes are the documented names
scanCatalog('{}', { placeholders: 'fluent' });

import { findKeyUsages } from 'msgscan';
import type { KeyUsage } from 'msgscan';

const usages: KeyUsage[] = findKeyUsages("t('a')", { preset: 'formatjs', language: 'tsx' });
const dynamic: true | undefined = usages[0]?.dynamic;
void dynamic;
// @ts-expect-error presets are the documented names
findKeyUsages('', { preset: 'lingui' });
