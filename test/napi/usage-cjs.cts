// The CommonJS view of the same declarations.
import msgscan = require('msgscan');

const messages: msgscan.Message[] = msgscan.parseJson('{"a":"b"}');
void messages;
