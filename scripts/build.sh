#!/usr/bin/env bash
# Configures and builds, in $ZTRQ_BUILD_DIR (default build/): everything (both editions, tests and
# benchmarks), or only the targets named.
#
#   scripts/build.sh                          everything
#   scripts/build.sh quorvel-trivane appserver  the shell (with both module editions) and the daemon
#   ZTRQ_JOBS=2 scripts/build.sh              two jobs in place of one per core
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the tree are hashed relative to it, so a fresh clone elsewhere reuses the cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
build="${ZTRQ_BUILD_DIR:-build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" -j"${ZTRQ_JOBS:-$(nproc)}" --target "$@"
else
  cmake --build "$build" -j"${ZTRQ_JOBS:-$(nproc)}"
fi
