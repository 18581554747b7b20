// The CommonJS view of the same declarations.
import msgscan = require('msgscan');

const messages: msgscan.Message[] = msgscan.parseJson('{"a":"b"}');
const entries: msgscan.ScannedEntry[] = msgscan.scanJson('{"a":"b"}');
void [messages, entries];
