'use strict';
// Calls that plain JavaScript can make and that once crashed the process, recursed until the
// stack overflowed or read without end. Each case runs in a child process, so that a crash fails
// its case instead of ending the test run; each must end in a thrown Error with a code, after
// which the module still parses.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { addonPath, root, tempDir, underSanitizer } = require('../support/common.js');

const foreignPath = path.join(root, 'build', 'test-addon', 'foreign_addon.node');
const accessors = ['key', 'value', 'line', 'col'];

const unwrapFailure = {
  code: 'InvalidArg',
  message: 'Failed to unwrap exclusive reference of `Message` type from napi value',
};
const conversion = (description) => ({
  code: 'StringExpected',
  message: `Failed to convert JavaScript value \`${description}\` into native UTF-8 text \`msgscan::napi::OwnedText\``,
});
const tooLarge = {
  code: 'GenericFailure',
  message:
    'file is larger than 4294967295 bytes (4 GiB - 1), the most whose positions 32-bit lines and columns can give',
};

// Run in the child: `attempt(fn)` records what fn threw; the outcomes go to stdout as JSON.
const prelude = `
const { parseJson, parseJsonFile, Message } = require(${JSON.stringify(addonPath)});
const outcomes = [];
const attempt = (fn) => {
  try {
    fn();
    outcomes.push('returned');
  } catch (e) {
    outcomes.push({ error: e instanceof Error, code: e.code, message: e.message });
  }
};
const accessor = (name) => Object.getOwnPropertyDescriptor(Message.prototype, name);
const selfNamed = () => {
  const f = function () {};
  Object.defineProperty(f, 'name', { value: f });
  return f;
};
`;
const epilogue = `
if (parseJson('{"a":"b"}')[0].key !== 'a') throw new Error('the module no longer parses');
process.stdout.write(JSON.stringify(outcomes));
`;

function foreignCase(kind) {
  const each = accessors.flatMap(() => [unwrapFailure, unwrapFailure]);
  return {
    name: `every accessor on an object that another addon wraps (${kind})`,
    script: `
      const foreign = require(${JSON.stringify(foreignPath)});
      const object = foreign.wrap({}, ${JSON.stringify(kind)});
      for (const name of ${JSON.stringify(accessors)}) {
        attempt(() => accessor(name).get.call(object));
        attempt(() => accessor(name).set.call(object, name === 'line' || name === 'col' ? 1 : 'x'));
      }
      if (${JSON.stringify(kind)} === 'block' && foreign.peek(object) !== 'F'.repeat(64)) {
        throw new Error('the other addon\\'s memory was changed');
      }`,
    expected: each,
  };
}

// A sparse file of `{"a":` + 4 GiB of NUL + `"b","c":"d"}`: its second value would stand at
// column 4,294,967,302.
function sparseFile(t) {
  const file = path.join(tempDir(), 'sparse.json');
  const fd = fs.openSync(file, 'w');
  try {
    fs.writeSync(fd, '{"a":');
    fs.writeSync(fd, '"b","c":"d"}', 5 + 2 ** 32);
  } catch (error) {
    fs.closeSync(fd);
    fs.rmSync(path.dirname(file), { recursive: true });
    t.skip(`cannot write past 4 GiB here (${error.code})`);
    return null;
  }
  fs.closeSync(fd);
  if (fs.statSync(file).blocks * 512 > 2 ** 20) {
    fs.rmSync(path.dirname(file), { recursive: true });
    t.skip('this file system does not keep the file sparse');
    return null;
  }
  return file;
}

const cases = [
  foreignCase('bogus'),
  foreignCase('block'),
  foreignCase('null'),
  {
    name: 'a function whose name is itself, through both functions and both text setters',
    script: `
      const message = parseJson('{"a":"b"}')[0];
      attempt(() => parseJson(selfNamed()));
      attempt(() => parseJsonFile(selfNamed()));
      attempt(() => (message.key = selfNamed()));
      attempt(() => (message.value = selfNamed()));
      if (message.key !== 'a' || message.value !== 'b') throw new Error('a field changed');`,
    expected: Array(4).fill(conversion('Function')),
  },
  {
    name: 'a chain of 100,000 functions, each named by the next',
    script: `
      const first = function () {};
      let last = first;
      for (let i = 0; i < 100000; ++i) {
        const next = function () {};
        Object.defineProperty(last, 'name', { value: next });
        last = next;
      }
      attempt(() => parseJson(first));
      attempt(() => parseJsonFile(first));`,
    expected: Array(2).fill(conversion('Function')),
  },
  {
    name: 'a JSON.stringify that returns what it is given to describe',
    script: `
      const stringify = JSON.stringify;
      JSON.stringify = (value) => value;
      attempt(() => parseJson({}));
      JSON.stringify = stringify;`,
    expected: [conversion('Object')],
  },
  {
    // The number setters name it too (message.test.js).
    name: 'BigInt arguments are called BigInt',
    script: `
      attempt(() => parseJson(5n));
      attempt(() => (parseJson('{"a":"b"}')[0].key = 5n));`,
    expected: [conversion('BigInt'), conversion('BigInt')],
  },
  {
    name: 'a sparse file larger than 4 GiB',
    setup: sparseFile,
    script: `attempt(() => parseJsonFile(process.argv[1]));`,
    expected: [tooLarge],
  },
  {
    // The memory limit ends the read before the size limit would, which needs 4 GiB of memory.
    name: '/dev/zero under a memory limit',
    skip: underSanitizer && 'the sanitizer runtime maps more writable memory than the limit',
    memoryLimitKiB: 2.5 * 2 ** 20,
    script: `attempt(() => parseJsonFile('/dev/zero'));`,
    expected: [{ code: 'GenericFailure', message: 'out of memory' }],
  },
];

function runCase({ script, memoryLimitKiB }, args) {
  const source = prelude + script + epilogue;
  if (memoryLimitKiB === undefined) {
    return spawnSync(process.execPath, ['-e', source, ...args], { encoding: 'utf8' });
  }
  return spawnSync(
    'sh',
    ['-c', `ulimit -d ${memoryLimitKiB} && exec "$0" -e "$@"`, process.execPath, source, ...args],
    { encoding: 'utf8' },
  );
}

test('hostile calls end in a thrown Error with a code, and the process lives on', async (t) => {
  for (const hostile of cases) {
    await t.test(hostile.name, (t) => {
      if (hostile.skip) return t.skip(hostile.skip);
      const args = [];
      if (hostile.setup) {
        const file = hostile.setup(t);
        if (file === null) return undefined;
        args.push(file);
        t.after(() => fs.rmSync(path.dirname(file), { recursive: true }));
      }
      const child = runCase(hostile, args);
      assert.equal(child.signal, null, `killed by ${child.signal}\n${child.stderr}`);
      assert.equal(child.status, 0, child.stderr);
      const outcomes = JSON.parse(child.stdout);
      for (const outcome of outcomes) assert.equal(outcome.error, true, JSON.stringify(outcome));
      assert.deepEqual(
        outcomes.map(({ code, message }) => ({ code, message })),
        hostile.expected,
      );
      return undefined;
    });
  }
});
