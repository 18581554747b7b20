#!/usr/bin/env bash
# The reliability drills, one after another, each bounded in time; each prints its figures and
# exits non-zero when it fails. Needs npm test (the module and the test addon) run first.
#
#   scripts/drills.sh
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

drill 900 node --expose-gc scripts/soak.js
drill 900 bash scripts/sanitize-node.sh
drill 600 node scripts/stress-workers.js
drill 900 node scripts/hostile-input.js
drill 900 node scripts/large-input.js

if ((${#failed[@]} > 0)); then
  printf 'drills failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all drills passed"
