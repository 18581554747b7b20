// The browser entry's declarations as a page's code uses them, resolved through the package's
// "browser" condition (tsconfig.json here); test/wasm/core.test.js type-checks it.
import msgscan, { compareCatalogs, readI18next, readIcu, readMessages, readVue, scanCatalog, scanJson } from 'msgscan';
import type { PlaceholderReading } from 'msgscan';

const base = scanCatalog('{"a":"{n}"}', { placeholders: 'icu' });
const findings = compareCatalogs(base, msgscan.scanCatalog('{"a":"x"}', { placeholders: 'icu' }), { locale: 'de' });
const reasons: string[] = findings.map((finding) => finding.reason);
const readings: PlaceholderReading[] = [readIcu('{n}'), readI18next('{{n}}'), readVue('{n}'), readMessages('$n$', ['n'])];
const start: number | undefined = readings[0].placeholders[0]?.start;
const detail: string | undefined = readings[3].error?.detail;
const complete: boolean = scanJson('{}').complete;
export { complete, detail, reasons, start };

// @ts-expect-error a reader takes the decoded value, a string
readIcu(5);
// @ts-expect-error no files in a browser
msgscan.scanCatalogFile('a.json');
