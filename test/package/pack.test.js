'use strict';
// The package as users receive it: `npm pack` (which builds the prebuilt
// binaries), an offline install into a new project on a PATH that holds only
// node and npm (no compiler, CMake or make), then require, import, the type
// declarations and the msgscan command from that project; then the same
// tarball added with pnpm, yarn and bun, each on a PATH of node and itself.
// Slow: it compiles.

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
env.npm_config_update_notifier = 'false';
// npm runs scripts with /bin/sh itself instead of the `sh` it would look up on PATH.
env.npm_config_script_shell = '/bin/sh';

// A directory with just node, npm and npx: the PATH of a machine that has Node.js and nothing else.
function nodeOnlyPath(dir) {
  fs.mkdirSync(dir);
  fs.symlinkSync(process.execPath, path.join(dir, 'node'));
  for (const command of ['npm', 'npx']) {
    const found = (process.env.PATH ?? '').split(path.delimiter).map((d) => path.join(d, command)).find((f) => fs.existsSync(f));
    assert.ok(found, `${command} is not on PATH`);
    fs.symlinkSync(fs.realpathSync(found), path.join(dir, command));
  }
  return dir;
}

function run(command, args, cwd) {
  const r = spawnSync(command, args, { cwd, env, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, timeout: 20 * 60 * 1000 });
  if (r.error) throw r.error;
  return r;
}

// What package managers print when a package wants to run a script at install time: npm's
// install-script notices, pnpm's ignored builds, yarn's "must be built", bun's blocked postinstall.
const SCRIPT_NOTICE = /scripts?\b|postinstall|untrusted|must be built|allowBuilds/i;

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
let tarball;
let installed;
let prebuilt;
let npmInstall;
let runtimeDependencies;

before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-pack-'));
  project = path.join(tmp, 'project');
  installed = path.join(project, 'node_modules', 'msgscan');
  prebuilt = (target) => path.join(installed, 'prebuilds', target, 'msgscan.napi.glibc.node');
  fs.mkdirSync(project);

  [packed] = JSON.parse(ok(run('npm', ['pack', '--json', '--pack-destination', tmp], repoRoot), 'npm pack'));

  // The dependencies come from the npm cache that the repo's own install filled.
  // A lock naming just those packages (as the repo's lock pins them) lets npm take
  // them from the cache without asking the registry; nothing in the new project
  // depends on them except the tarball, so they stay only if msgscan declares them.
  const repoLock = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package-lock.json'), 'utf8')).packages;
  // The repo's lock may leave out the download address (omit-lockfile-registry-resolved);
  // without it npm would look the package up in the registry's index first.
  const registry = ok(run('npm', ['config', 'get', 'registry'], repoRoot), 'npm config get registry').trim().replace(/\/?$/, '/');
  // The runtime dependencies and theirs, as the lock resolves them at the top level.
  const runtime = new Set();
  for (const queue = Object.keys(repoLock[''].dependencies); queue.length > 0; ) {
    const name = queue.pop();
    if (runtime.has(name)) continue;
    runtime.add(name);
    queue.push(...Object.keys(repoLock[`node_modules/${name}`].dependencies ?? {}));
  }
  runtimeDependencies = [...runtime].sort();
  const locked = runtimeDependencies.map((name) => {
    const pinned = repoLock[`node_modules/${name}`];
    const resolved = pinned.resolved ?? `${registry}${name}/-/${name}-${pinned.version}.tgz`;
    return [`node_modules/${name}`, { version: pinned.version, resolved, integrity: pinned.integrity, license: pinned.license, dependencies: pinned.dependencies }];
  });
  const root = { name: 'msgscan-pack-check', version: '1.0.0', private: true };
  tarball = path.join(tmp, packed.filename);
  write(project, 'package.json', JSON.stringify(root, null, 2));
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
          ...Object.fromEntries(locked),
        },
      },
      null,
      2,
    ),
  );

  env.PATH = nodeOnlyPath(path.join(tmp, 'bin'));
  npmInstall = run('npm', ['install', '--offline', '--no-audit', '--no-fund', '--ignore-scripts=false', tarball], project);
  ok(npmInstall, 'npm install --offline of the tarball');
});

after(() => {
  if (tmp !== undefined) fs.rmSync(tmp, { recursive: true, force: true });
});

describe('the packed and installed package', () => {
  test('the tarball holds the sources and no build leftovers', () => {
    const files = packed.files.map((f) => f.path);
    const leftovers = files.filter((f) =>
      /(^|\/)(build|build-[^/]*|node_modules|CMakeFiles|\.cache)\/|(^|\/)(CMakeCache\.txt|compile_commands\.json)$|\.(o|a|so|tgz|log)$/.test(f) ||
      (f.endsWith('.node') && !f.startsWith('prebuilds/')),
    );
    assert.deepEqual(leftovers, []);
    for (const f of ['package.json', 'index.js', 'index.mjs', 'index.d.ts', 'index.d.mts', 'bin/msgscan.js', 'lib/cli/main.js', 'lib/cli/worker.js', 'CMakeLists.txt', 'cmake/msgscan_addon.cmake', 'src/napi/host_api.h', 'deps/mimalloc/src/static.c', 'deps/is_utf8/src/is_utf8.cpp']) {
      assert.ok(files.includes(f), `${f} is not in the tarball`);
    }
    // Test-only code (the test addon and its fault plan among it) lives under test/ and stays out.
    assert.deepEqual(files.filter((f) => /^(test|bench|fuzz)\/|(^|\/)[^/]*(_test|\.test)\.[a-z]+$|host_fault/.test(f)), []);
  });

  test('the prebuilt binaries: x86-64 and AArch64 ELF, needing only the C and C++ runtime; nothing was built', () => {
    const machines = { 'linux-x64': 62, 'linux-arm64': 183 }; // ELF e_machine: EM_X86_64, EM_AARCH64
    for (const [target, machine] of Object.entries(machines)) {
      const header = fs.readFileSync(prebuilt(target)).subarray(0, 20);
      assert.equal(header.subarray(0, 4).toString('latin1'), '\x7fELF', target);
      assert.equal(header.readUInt16LE(18), machine, target);
      const dynamic = spawnSync('readelf', ['-d', prebuilt(target)], { encoding: 'utf8' });
      if (dynamic.error) continue; // no binutils here
      const needed = [...dynamic.stdout.matchAll(/\(NEEDED\).*\[(.+)\]/g)].map((m) => m[1]).sort();
      assert.deepEqual(needed.filter((n) => !['libc.so.6', 'libgcc_s.so.1', 'libm.so.6', 'libstdc++.so.6'].includes(n)), [], target);
      assert.ok(needed.includes('libc.so.6'), target);
    }
    assert.ok(!fs.existsSync(path.join(installed, 'build')), 'the install built from source');
  });

  test('no lifecycle script runs at install time, so npm installs without a notice', () => {
    const { scripts = {} } = JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8'));
    const lifecycle = ['preinstall', 'install', 'postinstall', 'preprepare', 'prepare', 'postprepare'];
    assert.deepEqual(Object.keys(scripts).filter((name) => lifecycle.includes(name)), []);
    // npm runs `node-gyp rebuild` at install for a package with a binding.gyp and no install script.
    assert.ok(!packed.files.some((f) => f.path === 'binding.gyp'));
    assert.doesNotMatch(`${npmInstall.stdout}${npmInstall.stderr}`, SCRIPT_NOTICE);
  });

  test('a user gets msgscan and its runtime dependencies alone: the build\'s headers are no dependency', () => {
    const names = fs.readdirSync(path.join(project, 'node_modules')).filter((name) => !name.startsWith('.'));
    assert.deepEqual(names.sort(), ['msgscan', ...runtimeDependencies].sort());
    assert.ok(runtimeDependencies.includes('node-gyp-build') && !runtimeDependencies.includes('node-api-headers'));
    // The language server's modules load from the install.
    const r = spawnSync(process.execPath, ['-e', `require(${JSON.stringify(path.join(installed, 'lib', 'lsp', 'server.js'))})`], { cwd: project, env, encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
  });

  test('the source build, run by hand where nothing can build, fails with one line naming what is missing', () => {
    const r = spawnSync(process.execPath, [path.join(installed, 'scripts', 'build.js')], { cwd: project, env, encoding: 'utf8' });
    assert.equal(r.status, 1);
    assert.equal(
      r.stderr,
      'msgscan: building msgscan from source needs CMake 3.20 or later, make and a C and C++20 compiler (Debian, Ubuntu: apt-get install cmake make g++); ' +
        'missing here: cmake, make, a C++ compiler (c++, g++ or clang++), a C compiler (cc, gcc or clang).\n',
    );
    assert.ok(!fs.existsSync(path.join(installed, 'build', 'Release')));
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
assert.deepEqual(Object.keys(msgscan), ['parseJson', 'parseJsonFile', 'Message', 'scanJson', 'scanJsonFile', 'scanCatalog', 'scanCatalogFile', 'compareCatalogs', 'compareDirectories', 'setMessage', 'removeMessage', 'renameMessage', 'sortCatalog', 'removeDuplicates', 'applyEdits', 'findKeyUsages', 'readIcu', 'readI18next', 'readVue', 'readMessages', 'setMessages', 'removeMessages']);
assert.equal(require.resolve('msgscan'), ${JSON.stringify(path.join(project, 'node_modules', 'msgscan', 'index.js'))});
const found = parseJson('{"a": "b\\\\n"}');
assert.equal(found.length, 1);
assert.ok(found[0] instanceof Message);
assert.deepEqual([found[0].key, found[0].value, found[0].line, found[0].col], ['a', 'b\\n', 1, 7]);
assert.deepEqual(parseJsonFile(process.argv[2]).map((m) => m.key), ['title', 'save', 'cancel', 'größe']);
if (fs.existsSync('/proc/self/maps')) {
  // the library in use is the tarball's prebuilt binary, not the repo's build
  assert.ok(fs.readFileSync('/proc/self/maps', 'utf8').includes(${JSON.stringify(prebuilt(`${process.platform}-${process.arch}`))}));
}
console.log('ok');
`,
    );
    assert.equal(ok(run(process.execPath, ['check.cjs', path.join(FIXTURES, 'en.json')], project), 'check.cjs'), 'ok\n');
  });

  test('a copy without native binaries runs on the tarball\'s WebAssembly build, silently', () => {
    // As on a platform with no prebuilt binary: the installed package, its prebuilds left out.
    const copy = path.join(tmp, 'no-native', 'node_modules', 'msgscan');
    fs.cpSync(installed, copy, { recursive: true, filter: (f) => !f.startsWith(path.join(installed, 'prebuilds')) });
    fs.symlinkSync(path.join(project, 'node_modules', 'node-gyp-build'), path.join(tmp, 'no-native', 'node_modules', 'node-gyp-build'));
    const check = `const m = require('msgscan');
const [entry] = m.scanJson('{"a": "b\\\\n"}');
if (entry.value !== 'b\\n' || entry.col !== 7) throw new Error('wrong entry');
if (m.scanCatalog('{"a":{"b":"c"}}')[0].key !== 'a.b') throw new Error('wrong message');
try { m.parseJson('{}'); throw new Error('parseJson ran'); } catch (error) { if (error.code !== 'ERR_MSGSCAN_NO_NATIVE') throw error; }
console.log(Object.keys(require.cache).some((f) => f.endsWith('.node')) ? 'native' : 'wasm');`;
    const r = run(process.execPath, ['-e', check], path.join(tmp, 'no-native'));
    assert.equal(ok(r, 'the copy without binaries'), 'wasm\n');
    assert.equal(r.stderr, '');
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
for (const name of ['parseJson', 'parseJsonFile', 'Message', 'scanJson', 'scanJsonFile', 'scanCatalog', 'scanCatalogFile', 'compareCatalogs', 'compareDirectories', 'setMessage', 'removeMessage', 'renameMessage', 'sortCatalog', 'removeDuplicates', 'applyEdits', 'findKeyUsages', 'readIcu', 'readI18next', 'readVue', 'readMessages', 'setMessages', 'removeMessages']) assert.ok(name in namespace, name);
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
    // de.json repeats a key: a problem, exit 2.
    assert.equal(npx.stderr, `msgscan: ${de}:4:3: duplicate key "title", first at 2:12\n`);
    assert.equal(
      npx.stdout,
      [
        `${de}:1:1\tcancel\terror missing-key: key "cancel" is missing (${en}:4:13)`,
        `${de}:1:1\tgröße\terror missing-key: key "größe" is missing (${en}:5:14)`,
        `${de}:5:12\textra\terror extra-key: key "extra" is not in the base`,
        '',
      ].join('\n'),
    );
    assert.equal(npx.status, 2);

    const bin = path.join(project, 'node_modules', '.bin', 'msgscan');
    assert.equal(ok(run(bin, ['--version'], project), 'msgscan --version'), `${version}\n`);
    const one = ok(run(bin, [en], project), 'msgscan on one file');
    assert.equal(one.split('\n').length, 5);
    assert.equal(ok(run(bin, [en, en, en, en, en, en], project), 'msgscan on six files'), one.repeat(6));
  });
});

// Each manager pinned, installed once into build/package-managers/ with npm (no scripts: the
// binary is the package's own file). A manager the registry does not give skips its case.
const MANAGERS = [
  {
    name: 'pnpm',
    pkg: 'pnpm@12.4.2',
    binary: 'node_modules/@pnpm/exe.linux-x64/pnpm',
    add: (home) => ['add', '--store-dir', path.join(home, 'store'), tarball],
  },
  { name: 'yarn', pkg: '@yarnpkg/cli-dist@4.18.1', binary: 'node_modules/@yarnpkg/cli-dist/bin/yarn.js', add: () => ['add', `msgscan@file:${tarball}`] },
  // The binary that the `bun` package carries for this platform.
  { name: 'bun', pkg: '@oven/bun-linux-x64@1.5.0', binary: 'node_modules/@oven/bun-linux-x64/bin/bun', add: () => ['add', tarball] },
];

function installManager({ pkg, binary }) {
  const prefix = path.join(repoRoot, 'build', 'package-managers', pkg.replace(/[/@]/g, '_'));
  const file = path.join(prefix, binary);
  if (!fs.existsSync(file)) {
    const r = spawnSync('npm', ['install', '--no-save', '--no-package-lock', '--ignore-scripts', '--no-audit', '--no-fund', '--prefix', prefix, pkg], {
      encoding: 'utf8',
      env: { ...process.env, npm_config_update_notifier: 'false' },
    });
    if (r.status !== 0 || !fs.existsSync(file)) return { why: `${pkg} could not be installed (${(r.error?.message ?? r.stderr).trim().split('\n').pop()})` };
  }
  return { file };
}

describe('the tarball added with other package managers: exit 0, no notice about scripts, the prebuilt binary loads', () => {
  if (process.platform !== 'linux' || process.arch !== 'x64') return;
  for (const manager of MANAGERS) {
    test(manager.name, (t) => {
      const { file, why } = installManager(manager);
      if (why) return t.skip(why);
      const home = path.join(tmp, manager.name);
      const bin = path.join(home, 'bin');
      const dir = path.join(home, 'project');
      fs.mkdirSync(bin, { recursive: true });
      fs.mkdirSync(dir);
      fs.symlinkSync(process.execPath, path.join(bin, 'node'));
      fs.symlinkSync(file, path.join(bin, manager.name));
      write(dir, 'package.json', JSON.stringify({ name: `msgscan-${manager.name}-check`, version: '1.0.0', private: true }, null, 2));
      // Their stores and caches in the test's directory, the user's own configuration as it is.
      const managerEnv = {
        ...env,
        PATH: bin,
        XDG_CACHE_HOME: path.join(home, 'cache'),
        XDG_DATA_HOME: path.join(home, 'data'),
        XDG_STATE_HOME: path.join(home, 'state'),
        YARN_ENABLE_GLOBAL_CACHE: 'false',
        YARN_GLOBAL_FOLDER: path.join(home, 'yarn'),
        YARN_ENABLE_TELEMETRY: '0',
        BUN_INSTALL_CACHE_DIR: path.join(home, 'bun-cache'),
        DO_NOT_TRACK: '1',
      };
      const inProject = (command, args) =>
        spawnSync(command, args, { cwd: dir, env: managerEnv, encoding: 'utf8', maxBuffer: 16 * 1024 * 1024, timeout: 5 * 60 * 1000 });

      const added = inProject(manager.name, manager.add(home));
      const output = `${added.stdout}${added.stderr}`;
      assert.equal(added.status, 0, `${manager.name} add failed (status ${added.status})\n${output}`);
      assert.doesNotMatch(output, SCRIPT_NOTICE);

      // Which library the package loaded; yarn's own node (Plug'n'Play) resolves its packages.
      const check = `const m = require('msgscan');
if (m.parseJson('{"a":"b"}')[0].value !== 'b') throw new Error('wrong entries');
console.log(Object.keys(require.cache).filter((f) => f.endsWith('.node')).join());`;
      const node = manager.name === 'yarn' ? inProject('yarn', ['node', '-e', check]) : inProject('node', ['-e', check]);
      assert.equal(node.status, 0, node.stderr);
      assert.match(node.stdout, /^[^,]*\/msgscan\/prebuilds\/linux-x64\/msgscan\.napi\.glibc\.node\n$/);
      if (manager.name === 'bun') {
        // bun's own runtime loads the same Node-API binary.
        const own = inProject('bun', ['-e', check]);
        assert.equal(own.status, 0, own.stderr);
        assert.match(own.stdout, /prebuilds\/linux-x64\/msgscan\.napi\.glibc\.node/);
      }
    });
  }
});
