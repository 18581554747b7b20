'use strict';
// The policy options that check, --compare and usage share: --rule ID=SEVERITY (repeatable, the
// last of an id wins) over the rules the command runs, --ignore-key, --max-warnings, --baseline
// and --update-baseline, read from parseArgs values. A bad one throws the caller's usage error.

const { SEVERITIES } = require('../config/validate.js');

/** { rules, ignoreKeys, maxWarnings, baselineFile, updateBaseline } of `values`. */
function readPolicyOptions(values, rules, UsageError) {
  const levels = {};
  for (const given of values.rule ?? []) {
    const eq = given.indexOf('=');
    const [id, severity] = eq === -1 ? [given, undefined] : [given.slice(0, eq), given.slice(eq + 1)];
    if (!rules.some(({ meta }) => meta.id === id)) throw new UsageError(`--rule: no rule '${id}' (the rules: ${rules.map(({ meta }) => meta.id).join(', ')})`);
    if (!SEVERITIES.includes(severity)) throw new UsageError(`--rule ${id}= must be followed by ${SEVERITIES.join(', ')}, not '${severity ?? ''}'`);
    levels[id] = severity;
  }
  const maxGiven = values['max-warnings']?.[0];
  if (maxGiven !== undefined && !/^[0-9]{1,15}$/.test(maxGiven)) throw new UsageError(`--max-warnings must be a whole number, not '${maxGiven}'`);
  const baselineFile = values.baseline?.[0] ?? null;
  if (values['update-baseline'] && baselineFile === null) throw new UsageError('--update-baseline needs --baseline FILE');
  return {
    rules: levels,
    // A pattern as the configuration has it: its \ is the pattern's own escape.
    ignoreKeys: values['ignore-key'] ?? [],
    maxWarnings: maxGiven === undefined ? null : Number(maxGiven),
    baselineFile,
    updateBaseline: values['update-baseline'] === true,
  };
}

module.exports = { readPolicyOptions };
