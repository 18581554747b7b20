'use strict';
// store-text-length: a browser extension's name (`extName`) or description (`extDescription`)
// longer than the stores take: 75 and 132 characters, as the Chrome Web Store and the manifest's
// own limits set them. An error: the store refuses the package, so the release fails whatever
// else is right. Read in messages.json files only, with message names compared without case as
// the browser compares them; characters are counted as code points.

const { valueSpan } = require('./context');

const meta = {
  id: 'store-text-length',
  severity: 'error',
  message: '"{key}" is {length} characters, over the stores\' limit of {limit}',
  description: "A browser extension's localised name or description longer than the stores take.",
};

const LIMITS = new Map([
  ['extname', 75],
  ['extdescription', 132],
]);

// The code points of a text: its UTF-16 units less one for each surrogate pair.
function codePoints(text) {
  let count = text.length;
  for (let i = 0; i + 1 < text.length; i++) {
    const c = text.charCodeAt(i);
    const next = text.charCodeAt(i + 1);
    if (c >= 0xd800 && c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
      count--;
      i++;
    }
  }
  return count;
}

function check(context, report) {
  if (context.translation.layout !== 'messages') return;
  for (const { key, message } of context.pairs) {
    const limit = LIMITS.get(key.toLowerCase());
    if (limit === undefined || message.value.length <= limit) continue;
    const length = codePoints(message.value);
    if (length > limit) report(key, message.line, message.col, { length, limit }, valueSpan(message));
  }
}

module.exports = { meta, check };
