#!/usr/bin/env bash
# Installs what is missing, builds Kivo (Release) and runs it with the given arguments.
# With no arguments it starts the desktop program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" >&2
log="$here/build/build.log"
mkdir -p "$here/build"
if ! { cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
         -DKIVO_BUILD_BENCH=OFF && cmake --build "$here/build" -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec "$here/build/kivo" "$@"
