#!/usr/bin/env bash
# Runs the application server daemon from a build folder, building it first when needed.
#
#   scripts/appserver.sh [appserver options]          e.g. --port 2110 --sqlite /tmp/ztrq.db
#   ZTRQ_BUILD_DIR=build-mine scripts/appserver.sh    another build folder (default build/)
#   scripts/appserver.sh --pg "$ZTRQ_PG_CONNINFO"     on the private cluster of scripts/pg.sh
#
# Without --sqlite or --pg the daemon uses its default database file (server/daemon/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${ZTRQ_BUILD_DIR:-build}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target appserver >/dev/null
exec "$BUILD/server/appserver" "$@"
