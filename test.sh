#!/usr/bin/env bash
# Installs what is missing, builds Kivo with AddressSanitizer and UndefinedBehaviorSanitizer
# (and its fuzz targets with clang, see scripts/fuzz.sh) and runs the whole test suite
# headless, short fuzzing runs and the monkey on the windows included.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON -DKIVO_WERROR=ON \
      -DKIVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
./scripts/fuzz.sh --build
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure "$@"
