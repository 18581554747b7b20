'use strict';
// End to end in a real editor: Neovim's built-in client, headless (fixtures/neovim.lua), starts
// `msgscan lsp`, opens a catalogue with a duplicate key after a character outside the BMP and a
// two-byte one, and hovers a key in a .ts file. Neovim turns the protocol's UTF-16 ranges into its
// buffer's byte columns, so the diagnostic it places is checked as a byte column too. Skipped
// where there is no nvim (CI installs Debian's neovim).

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root } = require('./support/client.js');
const { makeWorkspace, rangeOfText } = require('./support/project.js');

const hasNvim = spawnSync('nvim', ['--version']).status === 0;

test('Neovim receives a duplicate key at its range and hovers a key in a .ts file', { skip: !hasNvim && 'nvim is not installed' }, () => {
  const w = makeWorkspace();
  try {
    const catalogue = w.file('app/locales/de.json');
    const text = '{"😀é": "x", "greeting": "Hallo {name}", "greeting": "Hallo", "nav": {"home": "Startseite", "about": "Über"}, "unused": "Nie"}\n';
    fs.writeFileSync(catalogue, text);
    const source = w.file('app/src/App.ts');
    const hover = rangeOfText(w.text('app/src/App.ts'), "'nav.about'").start;
    const out = path.join(w.dir, 'out.json');
    const script = path.join(__dirname, 'fixtures', 'neovim.lua');
    const run = spawnSync('nvim', ['--headless', '--clean', '-u', 'NONE', '-i', 'NONE', '-c', `luafile ${script}`], {
      env: {
        ...process.env,
        // Neovim's log and state in the test's own folder, whatever HOME is.
        XDG_CACHE_HOME: path.join(w.dir, 'nvim-cache'),
        XDG_STATE_HOME: path.join(w.dir, 'nvim-state'),
        XDG_DATA_HOME: path.join(w.dir, 'nvim-data'),
        NODE: process.execPath,
        MSGSCAN: path.join(root, 'bin', 'msgscan.js'),
        ROOT: w.file('app'),
        CATALOGUE: catalogue,
        SOURCE: source,
        HOVER_LINE: String(hover.line),
        HOVER_CHARACTER: String(hover.character + 2),
        OUT: out,
      },
      encoding: 'utf8',
      timeout: 120000,
    });
    assert.ok(fs.existsSync(out), `nvim wrote nothing: status ${run.status}\n${run.stderr}`);
    const got = JSON.parse(fs.readFileSync(out, 'utf8'));
    assert.deepEqual(got.errors, []);

    const duplicate = got.published.flatMap((p) => p.diagnostics).find((d) => d.code === 'duplicate-key');
    assert.deepEqual(duplicate.range, rangeOfText(text, '"greeting"', 1));
    const at = text.indexOf('"greeting"', text.indexOf('"greeting"') + 1);
    const placed = got.placed.find((d) => d.message === duplicate.message);
    assert.deepEqual(placed, {
      lnum: 0,
      col: Buffer.byteLength(text.slice(0, at)),
      end_lnum: 0,
      end_col: Buffer.byteLength(text.slice(0, at + '"greeting"'.length)),
      message: duplicate.message,
    });

    assert.deepEqual(got.hover.split('\n').slice(2), ['- en (base): About', '- de: Über', '- fr: *missing*']);
  } finally {
    w.remove();
  }
});
