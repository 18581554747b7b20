'use strict';
// A language client for the tests: `node bin/msgscan.js lsp` as a child, spoken to over its
// standard input and output with vscode-jsonrpc, as an editor speaks to it. Keeps every
// publishDiagnostics notification, so a test can wait for the one a change should bring.

const { spawn } = require('node:child_process');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { createProtocolConnection, StreamMessageReader, StreamMessageWriter } = require('vscode-languageserver-protocol/node');

const root = path.resolve(__dirname, '..', '..', '..');
const uriOf = (file) => pathToFileURL(file).href;
const HANG_GUARD_MS = 60000;

class TestClient {
  constructor(child) {
    this.child = child;
    this.stderr = '';
    child.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
    this.published = [];
    this.waiters = [];
    this.connection.onNotification('textDocument/publishDiagnostics', (params) => {
      this.published.push(params);
      this.waiters = this.waiters.filter((w) => !w(params));
    });
    this.connection.onRequest(() => null); // workspace/configuration and the like
    this.connection.listen();
    this.versions = new Map();
    this.openedAt = new Map();
  }

  /** Starts a server and initializes it with `folders` (directories) as the workspace folders. */
  static async start(folders, { initializationOptions, positionEncodings = ['utf-16'] } = {}) {
    const child = spawn(process.execPath, [path.join(root, 'bin', 'msgscan.js'), 'lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
    const client = new TestClient(child);
    client.initialized = await client.request('initialize', {
      processId: process.pid,
      rootUri: null,
      workspaceFolders: folders.map((dir) => ({ uri: uriOf(dir), name: path.basename(dir) })),
      capabilities: { general: { positionEncodings }, workspace: { workspaceFolders: true } },
      initializationOptions,
    });
    client.notify('initialized', {});
    return client;
  }

  request(method, params) {
    return this.connection.sendRequest(method, params);
  }

  notify(method, params) {
    return this.connection.sendNotification(method, params);
  }

  /** The diagnostics published for the open buffer of `file` at its latest version. */
  current(file) {
    const version = this.versions.get(file);
    return this.diagnostics(file, (d, p) => p.version === version, this.openedAt.get(file));
  }

  /**
   * The next diagnostics published for `file` that `accept(diagnostics, params)` takes (after those already seen when
   * `since` is given, an index into `published`).
   */
  diagnostics(file, accept = () => true, since = 0) {
    const uri = uriOf(file);
    const seen = this.published.slice(since).find((p) => p.uri === uri && accept(p.diagnostics, p));
    if (seen !== undefined) return Promise.resolve(seen.diagnostics);
    return new Promise((resolve, reject) => {
      // Not a bound on speed: a wait that nothing will end fails with what did arrive, not hangs.
      const fail = () => reject(new Error(`no such diagnostics for ${uri}; published: ${JSON.stringify(this.published.slice(since))}`));
      const guard = setTimeout(fail, HANG_GUARD_MS);
      this.waiters.push((p) => {
        if (p.uri !== uri || !accept(p.diagnostics, p)) return false;
        clearTimeout(guard);
        resolve(p.diagnostics);
        return true;
      });
    });
  }

  open(file, text, languageId = file.endsWith('.json') ? 'json' : 'typescript') {
    this.versions.set(file, 1);
    this.openedAt.set(file, this.published.length);
    return this.notify('textDocument/didOpen', { textDocument: { uri: uriOf(file), languageId, version: 1, text } });
  }

  /** Replaces the whole buffer (a full change) or applies range edits ([{ range, text }]). */
  change(file, changes) {
    const version = this.versions.get(file) + 1;
    this.versions.set(file, version);
    const contentChanges = typeof changes === 'string' ? [{ text: changes }] : changes;
    return this.notify('textDocument/didChange', { textDocument: { uri: uriOf(file), version }, contentChanges });
  }

  /** A position request on `file` at `position`, with more params. */
  at(method, file, position, more = {}) {
    return this.request(method, { textDocument: { uri: uriOf(file) }, position, ...more });
  }

  async stop() {
    const exited = new Promise((resolve) => this.child.once('exit', (code) => resolve(code)));
    await this.request('shutdown');
    this.notify('exit');
    const code = await exited;
    this.connection.dispose();
    return code;
  }
}

module.exports = { TestClient, uriOf, root };
