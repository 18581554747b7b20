'use strict';
// `msgscan check` and the policy options of --compare: the command line as main.js read it,
// made into what run.js runs. check finds the project's configuration (config/find.js), takes
// its files when no BASE FILE... is given, and merges its rules and ignores with the options
// (an option wins over the configuration); a policy's baseline is read here, once.

const { findConfig, loadConfig, ConfigError } = require('../config/find.js');
const { projectArguments } = require('../config/project.js');
const { policyData } = require('./policy.js');
const { readBaseline } = require('../baseline/file.js');
const { warn } = require('./output.js');

const ON = ['warn', 'error'];

function configOf(check) {
  return check.config === null ? findConfig(process.cwd()) : loadConfig(check.config);
}

/** The command for run.js, of one that needs a policy (main.js says which): { files, base, options, checking }. */
function prepareCommand(command) {
  const { check } = command;
  const found = check === null ? null : configOf(check);
  const config = found?.config ?? {};
  let { files, base } = command;
  if (check !== null && base === null) {
    if (found === null) throw new ConfigError('no msgscan.config.json (nor a "msgscan" property in package.json) here or in a directory above, and no BASE FILE... given');
    if (config.base === undefined || config.translations === undefined) {
      throw new ConfigError(`${found.file}: "${config.base === undefined ? 'base' : 'translations'}" is needed to check without BASE FILE...`);
    }
    const project = projectArguments(found);
    for (const pattern of project.unmatched) warn(`msgscan: ${found.file}: "translations" pattern ${JSON.stringify(pattern)} matches no file\n`);
    if (project.files.length === 0) throw new ConfigError(`${found.file}: "translations" names no file but the base`);
    ({ files, base } = project);
  }
  const given = command.policy ?? { rules: {}, ignoreKeys: [], maxWarnings: null, baselineFile: null, updateBaseline: false };
  const rules = { ...config.rules, ...given.rules };
  const options = { ...command.options };
  if (check !== null) {
    options.layout = check.given.layout ?? config.layout ?? 'auto';
    options.placeholders = check.given.placeholders ?? config.placeholders ?? 'auto';
  }
  if (ON.includes(rules.untranslated)) options.untranslated = true;
  const baseline = given.baselineFile === null ? null : readBaseline(given.baselineFile);
  const policy = policyData({
    rules,
    ignoreKeys: [...(config.ignoreKeys ?? []), ...given.ignoreKeys],
    ignoreFiles: config.ignoreFiles ?? [],
    root: found?.dir ?? process.cwd(),
    baseline,
    keepAll: given.updateBaseline,
  });
  const checking = { policy, baselineFile: given.baselineFile, updateBaseline: given.updateBaseline, maxWarnings: given.maxWarnings };
  return { files, base, options, checking };
}

module.exports = { prepareCommand };
