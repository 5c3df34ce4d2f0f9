#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: core tests on SQLite
# and on a PostgreSQL server started here on loopback, window tests on the
# offscreen platform, and the shared library's tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

# Under /tmp: the server runs as the postgres user, who may not reach the checkout.
pgdir="$(mktemp -d /tmp/velmora-pg.XXXXXX)"
VELMORA_TEST_PG="$("$root/scripts/pg-test-server.sh" start "$pgdir")"
export VELMORA_TEST_PG
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"; rm -rf "$pgdir"' EXIT

cd "$root/build"
ctest --output-on-failure -j2 --timeout 600 "$@"
