'use strict';
// missing-file: a catalogue that one directory of a comparison of locale directories has and the
// other lacks, at 1:1 of the catalogue that exists. An error, as a missing key is: every key of
// the catalogue is missing with it. Two catalogues given to compareCatalogs both exist, so its
// check finds nothing; the pairing of directories (compareDirectories, as the command line runs
// it) makes the finding with findingOf.

const meta = {
  id: 'missing-file',
  severity: 'error',
  message: 'file missing in {missingIn}',
  description: 'A catalogue of the base directory that a translation directory lacks, or one that the base directory lacks.',
};

function check() {}

/** The finding of a catalogue that the directory `missingIn` (its name as text) lacks. */
function findingOf(missingIn) {
  return { reason: meta.id, severity: meta.severity, line: 1, col: 1, message: meta.message.replace('{missingIn}', missingIn), missingIn };
}

// Found by pairing locale directories, never by comparing two catalogues (so no linter of one
// file can hold it).
module.exports = { meta, check, findingOf, pairing: 'directories' };
