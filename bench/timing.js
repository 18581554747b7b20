'use strict';
// The measuring loop. For each input every contender is warmed up, then timed in interleaved
// rounds: each round takes one sample of every contender, in an order rotated by one each round.
// A sample is back-to-back calls for at least --sample-ms, with a turn of the event loop every few
// milliseconds and one at the end, inside the timed span: Node-API finalizers of collected
// instances run in those turns, so a sample pays for the garbage collection and the finalizers of
// what it made.

const YIELD_EVERY_MS = 5;

const turnOfLoop = () => new Promise(setImmediate);
// Every call's result is added here, so that no call's work can be skipped.
let sink = 0;

async function sample(contender, input, minMs) {
  const { run } = contender;
  let calls = 0;
  const start = performance.now();
  let lastTurn = start;
  let now = start;
  do {
    sink += run(input);
    ++calls;
    now = performance.now();
    if (now - lastTurn >= YIELD_EVERY_MS) {
      await turnOfLoop();
      now = lastTurn = performance.now();
    }
  } while (now - start < minMs);
  await turnOfLoop();
  const ms = performance.now() - start;
  return { calls, ms, perCallMs: ms / calls };
}

// The samples of every round: { round, contender, calls, ms, perCallMs }.
async function timeInput(input, contenders, options) {
  for (const contender of contenders) await sample(contender, input, options.warmupMs);
  const samples = [];
  for (let round = 0; round < options.rounds; ++round) {
    for (let k = 0; k < contenders.length; ++k) {
      const contender = contenders[(k + round) % contenders.length];
      samples.push({ round, contender: contender.name, ...(await sample(contender, input, options.sampleMs)) });
    }
  }
  if (sink === -1) console.log(sink);
  return samples;
}

module.exports = { timeInput };
