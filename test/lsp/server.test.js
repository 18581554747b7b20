'use strict';
// The language server through a real client over stdio (support/client.js), on a workspace of
// two projects (support/project.js). Expected places are worked out from the texts themselves
// (support/project.js: positionOf counts UTF-16 units), and edits are checked by applying them
// to the texts and reading the result with scanCatalog and findKeyUsages.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { TestClient, uriOf } = require('./support/client.js');
const { makeWorkspace, positionOf, rangeOfText, applyWorkspaceEdit } = require('./support/project.js');
const { scanCatalog, findKeyUsages } = require('../..');
const { hostileTexts } = require('../support/hostile-texts.js');

const keysOf = (text) => scanCatalog(text).map((m) => m.key);

describe('msgscan lsp', () => {
  let w;
  let client;
  const textOfUri = (uri) => w.text(decodeURIComponent(new URL(uri).pathname).slice(w.dir.length + 1));
  before(async () => {
    w = makeWorkspace();
    client = await TestClient.start([w.file('app'), w.file('admin')], { positionEncodings: ['utf-8', 'utf-16'] });
  });
  after(async () => {
    assert.equal(await client.stop(), 0, client.stderr);
    w.remove();
  });

  it('offers UTF-16 positions and the features of a catalogue server', () => {
    const { capabilities } = client.initialized;
    assert.equal(capabilities.positionEncoding, 'utf-16');
    for (const name of ['hoverProvider', 'definitionProvider', 'referencesProvider', 'completionProvider', 'codeActionProvider', 'renameProvider']) {
      assert.ok(capabilities[name], name);
    }
    assert.deepEqual(capabilities.renameProvider, { prepareProvider: true });
  });

  it("publishes an open catalogue's problems from its buffer, at their UTF-16 ranges, and clears them when fixed", async () => {
    const de = w.file('app/locales/de.json');
    // The disk's de.json is clean: the duplicate is in the buffer alone, after a character outside the BMP.
    const text = '{"😀": "x", "greeting": "Hallo {name}", "greeting": "Hallo", "nav": {"home": "Startseite", "about": "Über"}, "unused": "Nie"}';
    client.open(de, text);
    const diagnostics = await client.current(de);
    const duplicate = diagnostics.filter((d) => d.code === 'duplicate-key');
    assert.equal(duplicate.length, 1);
    assert.deepEqual(duplicate[0].range, rangeOfText(text, '"greeting"', 1));
    assert.equal(duplicate[0].severity, 1);
    assert.equal(duplicate[0].source, 'msgscan');
    // The 😀 key is extra against the base: a finding of the checks, at its key.
    assert.deepEqual(diagnostics.find((d) => d.code === 'extra-key')?.range, rangeOfText(text, '"😀"'));

    const fixed = text.replace('"😀": "x", ', '').replace('"greeting": "Hallo", ', '');
    client.change(de, fixed);
    assert.deepEqual(await client.current(de), []);
    // An incremental change that brings the duplicate back, one range edit.
    const at = fixed.indexOf('"nav"');
    client.change(de, [{ range: { start: positionOf(fixed, at), end: positionOf(fixed, at) }, text: '"unused": "x", ' }]);
    const back = await client.current(de);
    assert.deepEqual(back.map((d) => d.code), ['duplicate-key']);
    assert.deepEqual(back[0].range, rangeOfText(fixed.slice(0, at) + '"unused": "x", ' + fixed.slice(at), '"unused"', 1));
    client.notify('textDocument/didClose', { textDocument: { uri: uriOf(de) } });
  });

  it('an unreadable message of a translation is one diagnostic, not one from the scan and one from the checks', async () => {
    const de = w.file('app/locales/de.json');
    const text = w.text('app/locales/de.json').replace('Hallo {name}', 'Hallo {name');
    assert.notEqual(text, w.text('app/locales/de.json'));
    client.open(de, text);
    const diagnostics = await client.current(de);
    assert.deepEqual(diagnostics.filter((d) => d.code === 'bad-message').length, 1, JSON.stringify(diagnostics));
    client.notify('textDocument/didClose', { textDocument: { uri: uriOf(de) } });
  });

  it("re-checks a base's translations when the base changes, and each project against its own base", async () => {
    const en = w.file('app/locales/en.json');
    const fr = w.file('app/locales/fr.json');
    client.open(fr, w.text('app/locales/fr.json'));
    const first = await client.current(fr);
    assert.deepEqual(first.map((d) => [d.code, d.data.key]), [['missing-key', 'nav.about']]);
    // The finding points at the base's key too.
    assert.deepEqual(first[0].relatedInformation[0].location, { uri: uriOf(en), range: rangeOfText(w.text('app/locales/en.json'), '"about"') });

    const changed = client.published.length;
    client.open(en, w.text('app/locales/en.json').replace('"unused"', '"footer": "Made here",\n  "unused"'));
    const after = await client.diagnostics(fr, (d) => d.length === 2, changed);
    assert.deepEqual(after.map((d) => d.data.key).sort(), ['footer', 'nav.about']);
    // admin/ has a base of its own, which the app's change leaves alone.
    assert.ok(!client.published.slice(changed).some((p) => p.uri.includes('/admin/')));
    const closed = client.published.length;
    client.notify('textDocument/didClose', { textDocument: { uri: uriOf(en) } });
    const adminFr = w.file('admin/i18n/fr.json');
    client.open(adminFr, w.text('admin/i18n/fr.json').replace('"title"', '"titre"'));
    const admin = await client.current(adminFr);
    assert.deepEqual(admin.map((d) => [d.code, d.data.key]).sort(), [['extra-key', 'titre'], ['missing-key', 'title']]);
    client.notify('textDocument/didClose', { textDocument: { uri: uriOf(adminFr) } });
    // The base closed, its translation's diagnostics are the disk's again.
    assert.deepEqual(await client.diagnostics(fr, (d) => d.length === 1, closed), first);
  });

  it("places every problem of hostile buffers where scanCatalog places it, and goes on answering", async () => {
    const de = w.file('app/locales/de.json');
    client.open(de, '{}');
    for (const hostile of hostileTexts({ count: 60, seed: 32 })) {
      // The protocol carries UTF-8, where a lone surrogate is U+FFFD: the server reads that text.
      const { kind } = hostile;
      const text = Buffer.from(hostile.text).toString();
      client.change(de, text);
      const diagnostics = await client.current(de);
      const expected = scanCatalog(text, { ranges: true, placeholders: 'auto' }).problems.map((p) => [p.reason, positionOf(text, p.offset)]);
      const got = diagnostics.filter((d) => expected.some(([reason]) => reason === d.code)).map((d) => [d.code, d.range.start]);
      assert.deepEqual(got, expected, `${kind}: ${JSON.stringify(text)}`);
      for (const d of diagnostics) {
        const end = positionOf(text, text.length);
        assert.ok(d.range.end.line < end.line || (d.range.end.line === end.line && d.range.end.character <= end.character), `${kind}: ${JSON.stringify(d)}`);
      }
      // Requests anywhere in it are answered (null or a result), not failed.
      const middle = positionOf(text, Math.floor(text.length / 2));
      for (const method of ['textDocument/hover', 'textDocument/definition', 'textDocument/prepareRename']) await client.at(method, de, middle);
      await client.request('textDocument/codeAction', { textDocument: { uri: uriOf(de) }, range: { start: middle, end: middle }, context: { diagnostics } });
    }
    client.notify('textDocument/didClose', { textDocument: { uri: uriOf(de) } });
    assert.equal(client.stderr, '');
  });

  it("finds a project's configuration above a folder, none where there is none, a fault in one, and namespaces in a base directory", async () => {
    const other = await TestClient.start([w.file('app/src'), w.file('web'), w.file('loose'), w.file('broken')]);
    try {
      // A configuration that cannot be read says why, on its file.
      const broken = w.file('broken/msgscan.config.json');
      const [fault] = await other.diagnostics(broken);
      assert.equal(fault.message, '"base" must be a non-empty string, not number 5');
      // Mended, and the client says so: the fault is gone.
      fs.writeFileSync(broken, '{}');
      const mended = other.published.length;
      other.notify('workspace/didChangeWatchedFiles', { changes: [{ uri: uriOf(broken), type: 2 }] });
      assert.deepEqual(await other.diagnostics(broken, () => true, mended), []);
      const cases = [
        ['app/src/App.ts', "'nav.about'", ['- en (base): About', '- de: Über', '- fr: *missing*']],
        ['web/src/page.tsx', "'account:save'", ['- en (base): Save account', '- de: *missing*']],
        ['web/src/page.tsx', "'common:save'", ['- en (base): Save', '- de: Speichern']],
        ['loose/notes.ts', "'save'", null],
      ];
      for (const [rel, literal, lines] of cases) {
        const source = w.text(rel);
        other.open(w.file(rel), source);
        const at = rangeOfText(source, literal).start;
        const hover = await other.at('textDocument/hover', w.file(rel), { line: at.line, character: at.character + 2 });
        assert.deepEqual(hover?.contents.value.split('\n').slice(2) ?? null, lines, `${rel} ${literal}`);
      }
      // The translation of a namespace is checked against that namespace's base.
      const account = w.file('web/locales/de/account.json');
      other.open(account, w.text('web/locales/de/account.json'));
      assert.deepEqual((await other.current(account)).map((d) => [d.code, d.data.key]), [['missing-key', 'save']]);

      // A folder added while the server runs brings its project.
      const admin = w.file('admin/src/admin.ts');
      other.open(admin, w.text('admin/src/admin.ts'));
      const at = rangeOfText(w.text('admin/src/admin.ts'), "'greeting'").start;
      const hoverAdmin = () => other.at('textDocument/hover', admin, { line: at.line, character: at.character + 2 });
      assert.equal(await hoverAdmin(), null);
      other.notify('workspace/didChangeWorkspaceFolders', { event: { added: [{ uri: uriOf(w.file('admin')), name: 'admin' }], removed: [] } });
      assert.deepEqual((await hoverAdmin()).contents.value.split('\n').slice(2), ['- en (base): Welcome, admin', '- fr: Bienvenue']);
    } finally {
      assert.equal(await other.stop(), 0, other.stderr);
    }
  });

  describe('in a source file', () => {
    let app;
    let text;
    before(() => {
      app = w.file('app/src/App.ts');
      text = w.text('app/src/App.ts');
      client.open(app, text);
      client.open(w.file('admin/src/admin.ts'), w.text('admin/src/admin.ts'));
    });
    const inside = (needle, nth = 0) => rangeOfText(text, needle, nth).start;

    it("hovers a key with its value in every locale of the key's project, the missing ones marked", async () => {
      const cases = [
        ['app/src/App.ts', "'nav.about'", ['- en (base): About', '- de: Über', '- fr: *missing*']],
        ['app/src/App.ts', "'greeting'", ['- en (base): Hello {name}', '- de: Hallo {name}', '- fr: Bonjour {name}']],
        ['admin/src/admin.ts', "'greeting'", ['- en (base): Welcome, admin', '- fr: Bienvenue']],
        ['app/src/App.ts', "'nav.contact'", ['- en (base): *missing*', '- de: *missing*', '- fr: *missing*']],
      ];
      for (const [rel, literal, lines] of cases) {
        const source = w.text(rel);
        const range = rangeOfText(source, literal);
        const hover = await client.at('textDocument/hover', w.file(rel), { line: range.start.line, character: range.start.character + 2 });
        assert.equal(hover.contents.kind, 'markdown');
        assert.deepEqual(hover.contents.value.split('\n').slice(2), lines, `${rel} ${literal}`);
        assert.deepEqual(hover.range, range, `${rel} ${literal}`);
      }
      assert.equal(await client.at('textDocument/hover', app, inside('import')), null);
    });

    it('goes to the key in each locale that has it', async () => {
      const locations = await client.at('textDocument/definition', app, inside('nav.about'));
      const expected = ['en', 'de'].map((l) => ({
        uri: uriOf(w.file(`app/locales/${l}.json`)),
        range: rangeOfText(w.text(`app/locales/${l}.json`), '"about"'),
      }));
      assert.deepEqual(locations, expected);
    });

    it("finds a catalogue key's uses in its project's sources", async () => {
      const en = w.file('app/locales/en.json');
      const enText = w.text('app/locales/en.json');
      client.open(en, enText);
      const refs = await client.at('textDocument/references', en, rangeOfText(enText, '"home"').start, { context: { includeDeclaration: false } });
      const other = w.text('app/src/Other.ts');
      assert.deepEqual(refs, [
        { uri: uriOf(app), range: rangeOfText(text, "'nav.home'") },
        { uri: uriOf(w.file('app/src/Other.ts')), range: rangeOfText(other, '"nav.home"') },
      ]);
      const withDeclaration = await client.at('textDocument/references', app, inside('nav.home'), { context: { includeDeclaration: true } });
      assert.equal(withDeclaration.length, 5); // en, de, fr and two uses
      client.notify('textDocument/didClose', { textDocument: { uri: uriOf(en) } });
    });

    it("completes the base's keys inside a translation call, and while the call's quote is still open", async () => {
      const empty = rangeOfText(text, "t('')").start;
      const cursor = { line: empty.line, character: empty.character + 3 };
      const list = await client.at('textDocument/completion', app, cursor);
      assert.deepEqual(list.items.map((i) => i.label), keysOf(w.text('app/locales/en.json')));
      assert.deepEqual(list.items[0].textEdit, { range: { start: cursor, end: cursor }, newText: 'greeting' });

      const open = `${text}const typing = t('na`;
      client.change(app, open);
      const end = positionOf(open, open.length);
      const typed = await client.at('textDocument/completion', app, end);
      assert.deepEqual(typed.items[1].textEdit, { range: { start: { line: end.line, character: end.character - 2 }, end }, newText: 'nav.home' });
      client.change(app, text);
      assert.equal(await client.at('textDocument/completion', app, inside('export')), null);
    });

    it('renames a key in every locale and every use', async () => {
      const prepared = await client.at('textDocument/prepareRename', app, inside('nav.home'));
      assert.deepEqual(prepared, { range: rangeOfText(text, 'nav.home'), placeholder: 'nav.home' });
      const edit = await client.at('textDocument/rename', app, inside('nav.home'), { newName: 'menu.start' });
      const texts = applyWorkspaceEdit(edit, textOfUri);
      for (const l of ['en', 'de', 'fr']) {
        const before = w.text(`app/locales/${l}.json`);
        const after = texts.get(uriOf(w.file(`app/locales/${l}.json`)));
        const renamed = scanCatalog(before).map((m) => [m.key === 'nav.home' ? 'menu.start' : m.key, m.value]);
        assert.deepEqual(scanCatalog(after).map((m) => [m.key, m.value]).sort(), renamed.sort(), l);
      }
      for (const rel of ['app/src/App.ts', 'app/src/Other.ts']) {
        const keys = (source) => findKeyUsages(source, { language: 'ts' }).map((u) => u.key);
        assert.deepEqual(keys(texts.get(uriOf(w.file(rel)))), keys(w.text(rel)).map((k) => (k === 'nav.home' ? 'menu.start' : k)), rel);
      }
      assert.equal(Object.keys(edit.changes).length, 5); // the admin project keeps its own keys
      // A key the catalogues have already: refused, saying where (RequestFailed).
      await assert.rejects(client.at('textDocument/rename', app, inside('nav.home'), { newName: 'greeting' }), { code: -32803, message: /en\.json.*greeting/ });
    });

    it('offers the edit API as quick fixes: a missing key added to every locale, an unused key removed', async () => {
      const actionsAt = (file, range, diagnostics = []) =>
        client.request('textDocument/codeAction', { textDocument: { uri: uriOf(file) }, range, context: { diagnostics } });
      const en = w.file('app/locales/en.json');
      const fr = w.file('app/locales/fr.json');
      const cases = [
        {
          file: app,
          at: 'nav.contact',
          title: 'Add "nav.contact" to every locale',
          holds: (before, after) => [...keysOf(before), 'nav.contact'].sort().join() === keysOf(after).sort().join(),
        },
        { file: app, at: 'nav.about', title: 'Add "nav.about" to fr', holds: (before, after) => keysOf(after).includes('nav.about') },
        {
          file: en,
          at: '"unused"',
          title: 'Remove unused "unused" from every locale',
          holds: (before, after) => !keysOf(after).includes('unused') && keysOf(after).length === keysOf(before).length - 1,
        },
        // A translation's missing-key finding, as the server published it.
        {
          file: fr,
          at: '{',
          title: 'Add missing "nav.about" from the base',
          holds: (before, after) => scanCatalog(after).find((m) => m.key === 'nav.about')?.value === 'About',
        },
      ];
      for (const { file, at, title, holds } of cases) {
        const source = fs.readFileSync(file, 'utf8');
        client.open(file, source);
        const diagnostics = file.endsWith('.json') ? await client.current(file) : [];
        const actions = await actionsAt(file, rangeOfText(source, at), diagnostics);
        const action = actions.find((a) => a.title === title);
        assert.ok(action, `${at}: ${actions.map((a) => a.title)}`);
        for (const [uri, after] of applyWorkspaceEdit(action.edit, textOfUri)) assert.ok(holds(textOfUri(uri), after), `${at} in ${uri}:\n${after}`);
      }
      // A used key is not offered for removal.
      assert.deepEqual(await actionsAt(en, rangeOfText(w.text('app/locales/en.json'), '"greeting"')), []);
    });
  });
});
