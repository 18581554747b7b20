'use strict';
// `msgscan lsp`: the language server over standard input and output. It answers for catalogue
// files (diagnostics on open and on every change, from the buffer) and for the source files of
// the usage scan's languages (hover, definition, references, completion, code actions, rename),
// within the projects of the workspace folders (projects.js). Positions are UTF-16 units, the
// protocol's default, which is the one encoding this server offers.
//
// A change re-scans its file alone and publishes its diagnostics first; a base's translations,
// which are checked against it, are re-checked after, one a turn of the event loop, so that what
// arrives meanwhile is answered between them and a burst of changes to a base re-checks each
// translation for the latest base, not once a change.

const path = require('node:path');
const { createConnection, TextDocuments, TextDocumentSyncKind, ResponseError, LSPErrorCodes } = require('vscode-languageserver/node');
const { TextDocument } = require('vscode-languageserver-textdocument');
const { Workspace, fileOfUri } = require('./workspace.js');
const { catalogueDiagnostics, dependantsOf } = require('./diagnostics.js');
const { hover } = require('./hover.js');
const { definition, references } = require('./definition.js');
const { completion } = require('./completion.js');
const { codeActions } = require('./code_actions.js');
const { prepareRename, rename, RenameRefused } = require('./rename.js');

const CONFIG_NAMES = new Set(['msgscan.config.json', 'package.json']);

function capabilities() {
  return {
    positionEncoding: 'utf-16',
    textDocumentSync: { openClose: true, change: TextDocumentSyncKind.Incremental, save: { includeText: false } },
    hoverProvider: true,
    definitionProvider: true,
    referencesProvider: true,
    completionProvider: { triggerCharacters: ["'", '"', '`', '.', ':'] },
    codeActionProvider: { codeActionKinds: ['quickfix'] },
    renameProvider: { prepareProvider: true },
    workspace: { workspaceFolders: { supported: true, changeNotifications: true } },
  };
}

// The workspace folders of an initialize request (the older rootUri and rootPath where none).
function rootsOf(params) {
  if (Array.isArray(params.workspaceFolders) && params.workspaceFolders.length > 0) {
    return params.workspaceFolders.map((f) => fileOfUri(f.uri)).filter((file) => file !== null);
  }
  const root = params.rootUri ? fileOfUri(params.rootUri) : params.rootPath;
  return root ? [path.resolve(root)] : [];
}

/** Starts the server on `input` and `output` (default: standard input and output). */
function startServer({ input = process.stdin, output = process.stdout } = {}) {
  // Standard output carries the protocol: what would be printed goes to standard error.
  for (const name of ['log', 'info', 'debug']) console[name] = (...args) => console.error(...args);
  const connection = createConnection(input, output);
  const documents = new TextDocuments(TextDocument);
  const workspace = new Workspace(documents);
  let folders = [];
  const pending = new Set();
  let flushing = null;

  const report = (what, err) => connection.console.error(`msgscan: ${what}: ${err?.stack ?? err}`);

  function publish(file) {
    let diagnostics = [];
    try {
      diagnostics = catalogueDiagnostics(workspace, file);
    } catch (err) {
      report(`diagnostics of ${file}`, err);
    }
    const open = workspace.openDocument(file);
    connection.sendDiagnostics({ uri: open?.uri ?? workspace.uriOf(file), version: open?.version, diagnostics });
  }

  // A catalogue changed: its own diagnostics now, those that depend on it soon after.
  function changed(file) {
    if (workspace.catalogueEntry(file) === null) return;
    pending.delete(file);
    publish(file);
    for (const dependant of dependantsOf(workspace, file)) pending.add(dependant);
    if (pending.size > 0 && flushing === null) flushing = setImmediate(flush);
  }

  // One dependant a turn, so that requests and changes that arrive meanwhile are answered
  // between them, and a file changed again is checked once, for its latest text.
  function flush() {
    flushing = null;
    const [next] = pending;
    if (next === undefined) return;
    pending.delete(next);
    publish(next);
    if (pending.size > 0) flushing = setImmediate(flush);
  }

  // A configuration that cannot be read: said in the log, and as a diagnostic on its file.
  let faultFiles = new Set();
  function reportFaults() {
    const now = new Set();
    for (const { file, message } of workspace.faults) {
      connection.console.warn(`msgscan: ${message}`);
      if (file === null) continue;
      const name = `${path.basename(file)}: `;
      const words = message.includes(name) ? message.slice(message.indexOf(name) + name.length) : message;
      const start = { line: 0, character: 0 };
      const diagnostic = { range: { start, end: start }, severity: 1, code: 'config', source: 'msgscan', message: words };
      connection.sendDiagnostics({ uri: workspace.uriOf(file), diagnostics: [diagnostic] });
      now.add(file);
    }
    for (const file of faultFiles) if (!now.has(file)) connection.sendDiagnostics({ uri: workspace.uriOf(file), diagnostics: [] });
    faultFiles = now;
  }

  function rediscover() {
    workspace.setRoots(folders, workspace.options);
    reportFaults();
    for (const d of documents.all()) {
      const file = fileOfUri(d.uri);
      if (file !== null) changed(file);
    }
  }

  connection.onInitialize((params) => {
    folders = rootsOf(params);
    const options = params.initializationOptions ?? {};
    workspace.setRoots(folders, { preset: typeof options.preset === 'string' ? options.preset : undefined });
    return { capabilities: capabilities(), serverInfo: { name: 'msgscan', version: require('../../package.json').version } };
  });

  connection.onInitialized(() => {
    reportFaults();
    connection.workspace.onDidChangeWorkspaceFolders?.((event) => {
      const removed = new Set(event.removed.map((f) => fileOfUri(f.uri)));
      folders = [...folders.filter((f) => !removed.has(f)), ...event.added.map((f) => fileOfUri(f.uri)).filter((f) => f !== null)];
      rediscover();
    });
  });

  documents.onDidOpen(({ document }) => workspace.opened(document.uri));
  documents.onDidChangeContent(({ document }) => {
    const file = fileOfUri(document.uri);
    if (file !== null) changed(file);
  });
  documents.onDidClose(({ document }) => {
    workspace.closed(document.uri);
    const file = fileOfUri(document.uri);
    if (file === null) return;
    // The file's diagnostics are the disk's again.
    if (workspace.catalogueEntry(file) !== null) setImmediate(() => changed(file));
    else connection.sendDiagnostics({ uri: document.uri, diagnostics: [] });
  });
  documents.onDidSave(({ document }) => {
    workspace.forgetListings();
    const file = fileOfUri(document.uri);
    if (file !== null && CONFIG_NAMES.has(path.basename(file))) rediscover();
  });
  connection.onDidChangeWatchedFiles(({ changes }) => {
    const files = changes.map((c) => fileOfUri(c.uri)).filter((f) => f !== null);
    workspace.forgetListings();
    if (files.some((f) => CONFIG_NAMES.has(path.basename(f)))) return rediscover();
    for (const file of files) changed(file);
  });

  // A request on an open document: its file and buffer, or null.
  const opened = (uri) => {
    const document = documents.get(uri);
    const file = fileOfUri(uri);
    return document === undefined || file === null ? null : { file, document };
  };
  const answer = (name, fallback, run) => (params) => {
    const at = opened(params.textDocument.uri);
    if (at === null) return fallback;
    try {
      return run(at, params);
    } catch (err) {
      if (err instanceof RenameRefused) return new ResponseError(LSPErrorCodes.RequestFailed, err.message);
      report(name, err);
      return fallback;
    }
  };

  connection.onHover(answer('hover', null, ({ file, document }, p) => hover(workspace, file, document, p.position)));
  connection.onDefinition(answer('definition', null, ({ file, document }, p) => definition(workspace, file, document, p.position)));
  connection.onReferences(
    answer('references', null, ({ file, document }, p) => references(workspace, file, document, p.position, p.context?.includeDeclaration === true)),
  );
  connection.onCompletion(answer('completion', null, ({ file, document }, p) => completion(workspace, file, document, p.position)));
  connection.onCodeAction(
    answer('code actions', [], ({ file, document }, p) => codeActions(workspace, file, document, p.range, p.context?.diagnostics)),
  );
  connection.onPrepareRename(answer('prepare rename', null, ({ file, document }, p) => prepareRename(workspace, file, document, p.position)));
  connection.onRenameRequest(answer('rename', null, ({ file, document }, p) => rename(workspace, file, document, p.position, p.newName)));

  documents.listen(connection);
  connection.listen();
  // The connection ends the process itself: on `exit`, or when the client's input closes.
  return new Promise(() => {});
}

module.exports = { startServer, capabilities };
