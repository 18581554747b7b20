#!/usr/bin/env bash
# The reliability drills, one after another, each bounded in time; each prints its figures and
# exits non-zero when it fails. Needs npm test (the module and the test addon) run first.
# drills/fresh-debian.sh runs apart: it needs root, debootstrap and the network.
#
#   drills/run.sh
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

failed=()
drill() {
  local limit="$1"
  shift
  echo "== drill: $*"
  local started=$SECONDS
  timeout --kill-after=30 "$limit" "$@" || failed+=("$*")
  echo "== $((SECONDS - started)) s: $*"
}

drill 900 node --expose-gc drills/soak.js
drill 900 bash drills/sanitize-node.sh
drill 600 node drills/stress-workers.js
drill 900 node drills/hostile-input.js
drill 900 node drills/large-input.js

if ((${#failed[@]} > 0)); then
  printf 'drills failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all drills passed"
