'use strict';
// The output formats of msgscan, one module each. A format makes the text of each thing the
// command line reports, from the library's results as they are (messages, problems and findings,
// each with its `message`); it words nothing itself.
//
// A format is made by create(colour) and has:
//   name(file)                      the file's name as its lines show it (formatted once a file)
//   entry(name, message)            a message of the catalogue ({ key, value, line, col, description? })
//   finding(name, finding, baseFile)   a finding of --compare; for missing-file (a catalogue that
//                                   the other directory of --compare lacks) baseFile is that directory
//   duplicate(name, occurrence, where, n)  occurrence n of a repeated key ({ key, value, line, col })
//   absent(file, key)               a file without the --key asked for
//   problem(name, problem)          a problem of the file, in the output itself
//   failure(file, message)          a file or directory that could not be read, in the output itself
// each returning the text to write ('' for nothing); and the fields `opening` and `closing`
// (the output's first and last text; closing(empty)), `separated` (every element after the
// first follows a ",\n"), `toStderr` (failures and a missing --key go on standard error, in the
// words of the text format, instead of into the output), `problemsToStderr` (the same for the
// file's problems) and `problemsInRun` (the run gives each file's problems to its own format once,
// on the main thread, rather than each file's pieces: a log written whole at the end holds them).

// Each loads when a run asks for it: a run writes one format.
const FORMATS = {
  get text() {
    return require('./text.js');
  },
  get json() {
    return require('./json.js');
  },
  get github() {
    return require('./github.js');
  },
  get sarif() {
    return require('./sarif.js');
  },
};

module.exports = { FORMATS };
