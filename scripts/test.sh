#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: core tests on SQLite
# and on a PostgreSQL server started here on loopback, window tests on the
# offscreen platform, and the shared library's tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

pgdir="$root/build/pgtest"
VELMORA_TEST_PG="$("$root/scripts/pg-test-server.sh" start "$pgdir")"
export VELMORA_TEST_PG
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT

cd "$root/build"
ctest --output-on-failure -j2 --timeout 600 "$@"
