#!/usr/bin/env bash
# Two scripts/web runs at once take turns with the library cache instead of building into it together:
# this holds the cache's lock as a run that builds the libraries does, starts a build, and checks that
# the build waits, says so, and goes on once the lock is let go.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cache="${BARKWELL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/barkwell-web}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
fail() { echo "web lock test: $*" >&2; sed 's/^/  | /' "$log" >&2; exit 1; }

mkdir -p "$cache"
exec 7>>"$cache/lock"
flock -x 7
bash "$root/scripts/web" --build >"$log" 2>&1 &
build=$!
for _ in $(seq 300); do
  grep -q "waiting for another scripts/web run to finish with the library cache" "$log" && break
  kill -0 "$build" 2>/dev/null || break
  sleep 0.1
done
grep -q "waiting for another scripts/web run" "$log" || { wait "$build" || true; fail "a build did not wait for the cache another run holds"; }
sleep 1
grep -q "building the game" "$log" && fail "a build went on while another run held the cache"
flock -u 7
wait "$build" || fail "the build that waited failed"
grep -q "building the game" "$log" || fail "the build that waited did not build the game"
echo "web: a second scripts/web run waited for the library cache and built once it was free"
