'use strict';
// The workspace model: roots → projects (projects.js) → catalogues, and the projects' source
// files. Every text is read from its open buffer when the client has the file open, else from
// the disk; a catalogue's scan and a source file's usages are kept until that text changes (a
// buffer's version, a file's size and modification time), so a change re-scans only its file.

const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL, fileURLToPath } = require('node:url');
const { TextDocument } = require('vscode-languageserver-textdocument');
const { discoverProjects } = require('./projects.js');

// The usage scan's language of a source file, by its extension.
const LANGUAGE_OF_EXTENSION = {
  '.js': 'js',
  '.mjs': 'js',
  '.cjs': 'js',
  '.jsx': 'jsx',
  '.ts': 'ts',
  '.mts': 'ts',
  '.cts': 'ts',
  '.tsx': 'tsx',
  '.vue': 'vue',
  '.svelte': 'svelte',
  '.dart': 'dart',
};
// A project's sources are listed in a bounded walk, as the configurations are searched.
const MAX_SOURCE_FILES = 50000;

function fileOfUri(uri) {
  try {
    return uri.startsWith('file:') ? fileURLToPath(uri) : null;
  } catch {
    return null;
  }
}

/** The usage scan's language for `file` under `preset`, or null when it reads no such file. */
function languageOf(file, preset) {
  const language = LANGUAGE_OF_EXTENSION[path.extname(file).toLowerCase()];
  if (language === undefined) return null;
  // Flutter's preset reads Dart alone; the other presets read everything but Dart.
  if ((preset === 'flutter') !== (language === 'dart')) return null;
  return language;
}

const within = (dir, file) => file === dir || file.startsWith(dir.endsWith(path.sep) ? dir : dir + path.sep);

class Workspace {
  /** documents: the connection's TextDocuments (the open buffers). */
  constructor(documents) {
    this.documents = documents;
    this.roots = [];
    this.options = {};
    this.projects = [];
    this.faults = [];
    this.catalogues = new Map(); // file → { project, group, role }
    this.scans = new Map(); // file → { stamp, text, document, scan }
    this.usages = new Map(); // file → { stamp, text, document, usages }
    this.open = new Map(); // file → uri of its open buffer
    this.listings = new Map(); // project → its source files on the disk
  }

  /** The client opened or closed the buffer of `uri`. */
  opened(uri) {
    const file = fileOfUri(uri);
    if (file !== null) this.open.set(file, uri);
  }

  closed(uri) {
    const file = fileOfUri(uri);
    if (file !== null && this.open.get(file) === uri) this.open.delete(file);
  }

  /** Files were added, removed or saved: the sources are listed anew when next asked for. */
  forgetListings() {
    this.listings.clear();
  }

  /** Finds the projects of `roots` (absolute directories) anew. */
  setRoots(roots, options = this.options) {
    this.roots = roots;
    this.options = options;
    ({ projects: this.projects, faults: this.faults } = discoverProjects(roots, options));
    this.catalogues.clear();
    this.scans.clear();
    this.usages.clear();
    this.listings.clear();
    for (const project of this.projects) {
      for (const group of project.groups) {
        if (!this.catalogues.has(group.base)) this.catalogues.set(group.base, { project, group, role: 'base' });
        for (const file of group.translations) {
          if (!this.catalogues.has(file)) this.catalogues.set(file, { project, group, role: 'translation' });
        }
      }
    }
  }

  uriOf(file) {
    return pathToFileURL(file).href;
  }

  openDocument(file) {
    const uri = this.open.get(file);
    return uri === undefined ? undefined : this.documents.get(uri);
  }

  /** { stamp, text, document } of `file`: its open buffer, else the disk; null when unreadable. */
  read(file, languageId) {
    const open = this.openDocument(file);
    if (open !== undefined) return { stamp: `buffer ${open.version}`, text: open.getText(), document: open };
    let stat;
    let text;
    try {
      stat = fs.statSync(file);
      text = fs.readFileSync(file, 'utf8');
    } catch {
      return null;
    }
    return { stamp: `disk ${stat.size} ${stat.mtimeMs}`, text, document: TextDocument.create(this.uriOf(file), languageId, 0, text) };
  }

  // The stamp `read` would give, without reading the text.
  stampOf(file) {
    const open = this.openDocument(file);
    if (open !== undefined) return `buffer ${open.version}`;
    try {
      const stat = fs.statSync(file);
      return `disk ${stat.size} ${stat.mtimeMs}`;
    } catch {
      return null;
    }
  }

  /** The project's catalogue `file` is, with its group and role, or null. */
  catalogueEntry(file) {
    return this.catalogues.get(file) ?? null;
  }

  /**
   * The catalogue `file` as scanned, with UTF-16 ranges and its project's placeholders:
   * { text, document, scan }, or null when it cannot be read.
   */
  catalogue(file) {
    const stamp = this.stampOf(file);
    const kept = this.scans.get(file);
    if (kept !== undefined && kept.stamp === stamp) return kept;
    const read = this.read(file, 'json');
    if (read === null) {
      this.scans.delete(file);
      return null;
    }
    const project = this.catalogueEntry(file)?.project;
    const { scanCatalog } = require('../../index.js');
    const options = { ranges: true };
    const layout = project?.layout ?? 'auto';
    options.layout = layout === 'auto' && file.toLowerCase().endsWith('.arb') ? 'arb' : layout;
    const placeholders = project?.placeholders ?? 'auto';
    if (placeholders !== 'none') options.placeholders = placeholders;
    const entry = { ...read, scan: scanCatalog(read.text, options) };
    this.scans.set(file, entry);
    return entry;
  }

  /** The nearest project that `file` is below, or null. */
  projectOf(file) {
    return this.catalogueEntry(file)?.project ?? this.projects.find((p) => within(p.dir, file)) ?? null;
  }

  /**
   * The source files of `project`: below its directory and not below a nearer project's, as
   * listed when first asked for (until forgetListings), and the open buffers among them.
   */
  sourceFiles(project) {
    let files = this.listings.get(project);
    if (files === undefined) this.listings.set(project, (files = this.listSources(project)));
    const unlisted = [];
    for (const file of this.open.keys()) {
      if (this.projectOf(file) === project && languageOf(file, project.preset) !== null && !files.includes(file)) unlisted.push(file);
    }
    return unlisted.length === 0 ? files : [...files, ...unlisted].sort();
  }

  listSources(project) {
    const nested = this.projects.filter((p) => p !== project && within(project.dir, p.dir));
    const files = [];
    const queue = [project.dir];
    for (let next = 0; next < queue.length && files.length < MAX_SOURCE_FILES; next++) {
      const dir = queue[next];
      let entries;
      try {
        entries = fs.readdirSync(dir, { withFileTypes: true });
      } catch {
        continue;
      }
      for (const e of entries) {
        if (e.name === 'node_modules' || e.name.startsWith('.')) continue;
        const full = path.join(dir, e.name);
        if (e.isDirectory()) {
          if (!nested.some((p) => p.dir === full)) queue.push(full);
        } else if (e.isFile() && languageOf(full, project.preset) !== null) files.push(full);
      }
    }
    return files.sort();
  }

  /** The translation calls of source `file`: { text, document, usages, language }, or null. */
  usagesIn(file) {
    const project = this.projectOf(file);
    if (project === null) return null;
    const language = languageOf(file, project.preset);
    if (language === null) return null;
    const stamp = this.stampOf(file);
    const kept = this.usages.get(file);
    if (kept !== undefined && kept.stamp === stamp) return kept;
    const read = this.read(file, language);
    if (read === null) return null;
    const { findKeyUsages } = require('../../index.js');
    let usages;
    try {
      usages = findKeyUsages(read.text, { preset: project.preset, language });
    } catch {
      usages = []; // a preset that does not read this language
    }
    const entry = { ...read, usages, language, project };
    this.usages.set(file, entry);
    return entry;
  }
}

module.exports = { Workspace, fileOfUri, languageOf };
