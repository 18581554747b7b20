#!/usr/bin/env bash
# Drill: the packed package installed as a new user would, in a fresh minimal Debian 12 root that
# has only Debian's nodejs and npm (Node.js 18; no compiler, CMake or make), made with debootstrap.
# Checks that it loads the prebuilt binary there, through require and import, and that the
# command runs; and that the WebAssembly build (MSGSCAN_FORCE_WASM=1) does the same on that
# Node.js without a word on standard error. Needs root, debootstrap, and the Debian mirror and npm registry; skips, saying so,
# without debootstrap.
#
#   drills/fresh-debian.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD

if ! command -v debootstrap >/dev/null || [[ $EUID -ne 0 ]]; then
  echo "fresh-debian: needs root and debootstrap; skipped"
  exit 0
fi
work=$(mktemp -d)
root="$work/debian"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
chroot "$root" apt-get install -y -q --no-install-recommends nodejs npm >"$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
# This machine's trust store, for a registry reached through an intercepting proxy.
cp /etc/ssl/certs/ca-certificates.crt "$root/tmp/host-ca.crt"
mount -t proc proc "$root/proc"

tarball=$(npm pack --pack-destination "$root/tmp" 2>/dev/null | tail -1)
mkdir -p "$root/tmp/project"
cp "$repo/examples/en.json" "$root/tmp/project/"
cat >"$root/tmp/project/check.sh" <<SCRIPT
set -eu
cd /tmp/project
echo '{"name":"project","version":"1.0.0","private":true}' > package.json
node --version
npm install --no-audit --no-fund --cafile /tmp/host-ca.crt --registry "$(npm config get registry)" /tmp/$tarball
node -e '
const assert = require("node:assert/strict");
const { parseJsonFile } = require("msgscan");
assert.equal(parseJsonFile("en.json")[0].key, "app.title");
const maps = require("node:fs").readFileSync("/proc/self/maps", "utf8");
assert.match(maps, /node_modules\/msgscan\/prebuilds\/linux-[a-z0-9]+\/msgscan\.napi\.glibc\.node/);
'
node --input-type=module -e 'import { parseJson } from "msgscan"; if (parseJson("{\"a\":\"b\"}")[0].col !== 6) process.exit(1);'
npx --offline msgscan --key greeting en.json
test ! -e node_modules/msgscan/build
MSGSCAN_FORCE_WASM=1 node -e '
const assert = require("node:assert/strict");
const { parseJson, scanJsonFile } = require("msgscan");
assert.equal(scanJsonFile("en.json")[0].key, "app.title");
assert.throws(() => parseJson("{}"), { code: "ERR_MSGSCAN_NO_NATIVE" });
assert.doesNotMatch(require("node:fs").readFileSync("/proc/self/maps", "utf8"), /msgscan\.napi/);
' 2>/tmp/wasm.err
MSGSCAN_FORCE_WASM=1 node --input-type=module -e 'import { scanJson } from "msgscan"; if (scanJson("{\"a\":\"b\"}")[0].col !== 6) process.exit(1);' 2>>/tmp/wasm.err
MSGSCAN_FORCE_WASM=1 node node_modules/msgscan/bin/msgscan.js --key greeting en.json 2>>/tmp/wasm.err
if [ -s /tmp/wasm.err ]; then cat /tmp/wasm.err; exit 1; fi
SCRIPT
env -i PATH=/usr/bin:/bin HOME=/root "$(command -v chroot)" "$root" sh /tmp/project/check.sh
echo "fresh-debian: the package installs and works on Debian 12 with only nodejs and npm"
