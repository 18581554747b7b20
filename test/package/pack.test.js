'use strict';
// The package as users receive it: `npm pack`, an offline install into a new
// project (which compiles the addon there), then require, import, the type
// declarations and the msgscan command from that project. Slow: it compiles.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const repoRoot = path.resolve(__dirname, '..', '..');
const FIXTURES = path.join(repoRoot, 'test', 'cli', 'fixtures');
const { version } = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package.json'), 'utf8'));

// Child npm runs get the caller's cache and config files but none of the
// settings an outer `npm test` exports (its prefix, log level and so on).
const KEEP = new Set(['npm_config_cache', 'npm_config_userconfig', 'npm_config_globalconfig']);
const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !name.toLowerCase().startsWith('npm_') || KEEP.has(name.toLowerCase())));
// the bin's `#!/usr/bin/env node` finds a node even where this one is not on PATH
env.PATH = `${env.PATH ?? ''}${path.delimiter}${path.dirname(process.execPath)}`;
env.npm_config_update_notifier = 'false';

function run(command, args, cwd) {
  const r = spawnSync(command, args, { cwd, env, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, timeout: 20 * 60 * 1000 });
  if (r.error) throw r.error;
  return r;
}

function ok(r, what) {
  assert.equal(r.status, 0, `${what} failed (status ${r.status}, signal ${r.signal})\n--- stdout\n${r.stdout}\n--- stderr\n${r.stderr}`);
  return r.stdout;
}

function write(dir, name, text) {
  fs.writeFileSync(path.join(dir, name), text);
}

let tmp;
let project;
let packed;
let installedAt;
let addon;

before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-pack-'));
  project = path.join(tmp, 'project');
  addon = path.join(project, 'node_modules', 'msgscan', 'build', 'Release', 'msgscan.node');
  fs.mkdirSync(project);

  [packed] = JSON.parse(ok(run('npm', ['pack', '--json', '--pack-destination', tmp], repoRoot), 'npm pack'));

  // The dependency comes from the npm cache that the repo's own install filled.
  // A lock naming just that package (as the repo's lock pins it) lets npm take
  // it from the cache without asking the registry; nothing in the new project
  // depends on it except the tarball, so it stays only if msgscan declares it.
  const pinned = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package-lock.json'), 'utf8')).packages['node_modules/node-api-headers'];
  // The repo's lock may leave out the download address (omit-lockfile-registry-resolved);
  // without it npm would look the package up in the registry's index first.
  const registry = ok(run('npm', ['config', 'get', 'registry'], repoRoot), 'npm config get registry').trim().replace(/\/?$/, '/');
  const resolved = pinned.resolved ?? `${registry}node-api-headers/-/node-api-headers-${pinned.version}.tgz`;
  const root = { name: 'msgscan-pack-check', version: '1.0.0', private: true };
  // allowScripts: npm versions that hold back dependencies' install scripts let this one build
  // (a tarball is named by its file: address, as `npm install-scripts approve` writes it).
  const tarball = path.join(tmp, packed.filename);
  write(project, 'package.json', JSON.stringify({ ...root, allowScripts: { [`file:${tarball}`]: true } }, null, 2));
  write(
    project,
    'package-lock.json',
    JSON.stringify(
      {
        ...root,
        lockfileVersion: 3,
        requires: true,
        packages: {
          '': root,
          'node_modules/node-api-headers': { version: pinned.version, resolved, integrity: pinned.integrity, license: pinned.license },
        },
      },
      null,
      2,
    ),
  );

  installedAt = Date.now();
  ok(
    run('npm', ['install', '--offline', '--no-audit', '--no-fund', '--ignore-scripts=false', '--foreground-scripts', tarball], project),
    'npm install --offline of the tarball',
  );
});

after(() => {
  if (tmp !== undefined) fs.rmSync(tmp, { recursive: true, force: true });
});

describe('the packed and installed package', () => {
  test('the tarball holds the sources and no build leftovers', () => {
    const files = packed.files.map((f) => f.path);
    const leftovers = files.filter((f) =>
      /(^|\/)(build|build-[^/]*|node_modules|CMakeFiles|\.cache)\/|(^|\/)(CMakeCache\.txt|compile_commands\.json)$|\.(node|o|a|so|tgz|log)$/.test(f),
    );
    assert.deepEqual(leftovers, []);
    for (const f of ['package.json', 'index.js', 'index.mjs', 'index.d.ts', 'bin/msgscan.js', 'lib/cli/main.js', 'lib/cli/worker.js', 'CMakeLists.txt']) {
      assert.ok(files.includes(f), `${f} is not in the tarball`);
    }
  });

  test('the install compiled the addon inside the new project', () => {
    assert.ok(fs.statSync(addon).mtimeMs >= installedAt - 1000, `${addon} was not built by this install`);
  });

  test('require', () => {
    write(
      project,
      'check.cjs',
      `'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const msgscan = require('msgscan');
const { parseJson, parseJsonFile, Message } = msgscan;
assert.deepEqual(Object.keys(msgscan), ['parseJson', 'parseJsonFile', 'Message', 'scanJson', 'scanJsonFile']);
assert.equal(require.resolve('msgscan'), ${JSON.stringify(path.join(project, 'node_modules', 'msgscan', 'index.js'))});
const found = parseJson('{"a": "b\\\\n"}');
assert.equal(found.length, 1);
assert.ok(found[0] instanceof Message);
assert.deepEqual([found[0].key, found[0].value, found[0].line, found[0].col], ['a', 'b\\n', 1, 7]);
assert.deepEqual(parseJsonFile(process.argv[2]).map((m) => m.key), ['title', 'save', 'cancel', 'größe']);
if (fs.existsSync('/proc/self/maps')) {
  // the library in use is the one this project built, not the repo's
  assert.ok(fs.readFileSync('/proc/self/maps', 'utf8').includes(${JSON.stringify(addon)}));
}
console.log('ok');
`,
    );
    assert.equal(ok(run(process.execPath, ['check.cjs', path.join(FIXTURES, 'en.json')], project), 'check.cjs'), 'ok\n');
  });

  test('import', () => {
    write(
      project,
      'check.mjs',
      `import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { parseJson, parseJsonFile, Message } from 'msgscan';
import * as namespace from 'msgscan';
const required = createRequire(import.meta.url)('msgscan');
// one module whichever way it is loaded: a Message from either is an instance of both classes
assert.equal(Message, required.Message);
assert.equal(parseJson, required.parseJson);
assert.equal(parseJsonFile, required.parseJsonFile);
for (const name of ['parseJson', 'parseJsonFile', 'Message', 'scanJson', 'scanJsonFile']) assert.ok(name in namespace, name);
const [m] = parseJsonFile(process.argv[2]);
assert.ok(m instanceof Message);
assert.deepEqual([m.key, m.value, m.line, m.col], ['title', 'Settings', 2, 12]);
console.log('ok');
`,
    );
    assert.equal(ok(run(process.execPath, ['check.mjs', path.join(FIXTURES, 'en.json')], project), 'check.mjs'), 'ok\n');
  });

  test('the type declarations check against TypeScript usage, CommonJS and ESM', () => {
    const usage = `
const text: string = '{"a": "b"}';
const messages: Message[] = parseJson(text);
const fromFile: Message[] = parseJsonFile('catalogue.json');
for (const m of [...messages, ...fromFile]) {
  const key: string = m.key;
  const value: string = m.value;
  const where: number = m.line + m.col;
  void [key, value, where];
}
// @ts-expect-error the catalogue is a string
parseJson(42);
// @ts-expect-error the path is required
parseJsonFile();
// @ts-expect-error a line is a number
const line: string = messages[0].line;
void line;
`;
    write(project, 'usage.ts', `import { parseJson, parseJsonFile, Message } from 'msgscan';\n${usage}`);
    write(project, 'usage.mts', `import { parseJson, parseJsonFile, type Message } from 'msgscan';\n${usage}`);
    write(
      project,
      'tsconfig.json',
      JSON.stringify(
        {
          compilerOptions: {
            strict: true,
            noEmit: true,
            skipLibCheck: false,
            target: 'es2022',
            module: 'node16',
            moduleResolution: 'node16',
            typeRoots: [path.join(repoRoot, 'node_modules', '@types')],
            types: [],
          },
          files: ['usage.ts', 'usage.mts'],
        },
        null,
        2,
      ),
    );
    ok(run(process.execPath, [path.join(repoRoot, 'node_modules', 'typescript', 'bin', 'tsc'), '-p', 'tsconfig.json'], project), 'tsc');
  });

  test('npx msgscan, and the installed bin on the worker pool', () => {
    const en = path.join(FIXTURES, 'en.json');
    const de = path.join(FIXTURES, 'de.json');
    const npx = run('npx', ['--offline', 'msgscan', '--compare', en, de], project);
    assert.equal(npx.stderr, '');
    assert.equal(npx.stdout, [`${en}:4:13\tcancel\tmissing in ${de}`, `${en}:5:14\tgröße\tmissing in ${de}`, `${de}:5:12\textra\tmissing in ${en}`, ''].join('\n'));
    assert.equal(npx.status, 1);

    const bin = path.join(project, 'node_modules', '.bin', 'msgscan');
    assert.equal(ok(run(bin, ['--version'], project), 'msgscan --version'), `${version}\n`);
    const one = ok(run(bin, [en], project), 'msgscan on one file');
    assert.equal(one.split('\n').length, 5);
    assert.equal(ok(run(bin, [en, en, en, en, en, en], project), 'msgscan on six files'), one.repeat(6));
  });
});
