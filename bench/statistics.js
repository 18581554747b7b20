'use strict';
// From samples to figures: medians, and ratios taken within a round (both contenders measured
// under the same conditions) whose median is reported.

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// The median time of one contender over its samples.
const medianMs = (samples, contender) => median(samples.filter((s) => s.contender === contender).map((s) => s.perCallMs));

// Median over rounds of (time of a) / (time of b), both taken in the same round; b may be a list
// of contenders whose times are added.
function roundRatio(samples, a, b) {
  const byRound = new Map();
  for (const s of samples) {
    if (!byRound.has(s.round)) byRound.set(s.round, {});
    byRound.get(s.round)[s.contender] = s.perCallMs;
  }
  const ratios = [];
  const parts = Array.isArray(b) ? b : [b];
  for (const times of byRound.values()) {
    if (times[a] === undefined || parts.some((p) => times[p] === undefined)) continue;
    ratios.push(times[a] / parts.reduce((sum, p) => sum + times[p], 0));
  }
  return ratios.length ? median(ratios) : undefined;
}

// One row per contender: median time per call, its spread over the rounds, throughput, and the
// time as a ratio to parseJson's.
function summarise(input, samples, contenders) {
  return contenders.map(({ name }) => {
    const own = samples.filter((s) => s.contender === name).map((s) => s.perCallMs);
    const perCallMs = median(own);
    return {
      contender: name,
      perCallMs,
      spread: (Math.max(...own) - Math.min(...own)) / perCallMs,
      mbPerS: input.bytes / 1e6 / (perCallMs / 1e3),
      entriesPerS: input.entries / (perCallMs / 1e3),
      toParseJson: roundRatio(samples, name, 'parseJson'),
    };
  });
}

module.exports = { median, medianMs, roundRatio, summarise };
