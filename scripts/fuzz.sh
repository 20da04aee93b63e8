#!/usr/bin/env bash
# Runs one of Kivo's libFuzzer targets for a given time, starting from its seed corpus.
#
#   scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTION]...
#   scripts/fuzz.sh --build
#
# TARGET is `formula` (the formula language: the compiled form against the interpreter),
# `solve_options` (the options of `kivo solve` and a short run), `problem_file` (a problem
# file opened over a fresh problem, and saved and opened again) or `picture` (the checks and
# decoders of the pictures "Open Graph" reads). The targets are built with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own
# (build-fuzz, or $KIVO_FUZZ_BUILD), apart from the g++ build; --build only builds them.
# A crash, a sanitizer report, a disagreement or an input that takes more than a second ends
# the run with a failure: the input is kept under build-fuzz/artifacts/TARGET/ and the
# command that replays it is printed. New inputs found on the way go to a temporary folder;
# to keep them, pass a folder of your own as a further argument.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KIVO_FUZZ_BUILD:-$root/build-fuzz}"
targets=(formula solve_options problem_file picture)

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTION]... | --build" >&2
  echo "       TARGET: ${targets[*]}" >&2
  exit 64
}

build_targets() {
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is missing: run scripts/install-deps.sh" >&2
    exit 1
  fi
  mkdir -p "$build"
  # One build at a time in the folder (the fuzz tests may be started together).
  exec 9>"$build/.lock"
  flock 9
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 \
        -DKIVO_FUZZ=ON -DKIVO_BUILD_TESTS=OFF -DKIVO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null
  flock -u 9
}

[[ $# -ge 1 ]] || usage
if [[ $1 == --build ]]; then
  build_targets
  exit 0
fi
[[ $# -ge 2 ]] || usage
target=$1
seconds=$2
shift 2
[[ " ${targets[*]} " == *" $target "* ]] || usage
[[ $seconds =~ ^[0-9]+$ ]] || usage

build_targets

fuzzer="$build/tests/fuzz/fuzz_$target"
seeds="$root/tests/fuzz/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
touch "$work/.start"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
# A command line or a formula is short; a problem file or a small picture takes a few KB.
max_len=512
[[ $target == problem_file || $target == picture ]] && max_len=4096
"$fuzzer" -max_total_time="$seconds" -timeout=1 -max_len="$max_len" -print_final_stats=1 \
          -dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$artifacts/" \
          "$@" "$work" "$seeds" || status=$?
if [[ $status -ne 0 ]]; then
  echo "fuzz_$target failed (status $status). Each input it kept replays with:" >&2
  find "$artifacts" -type f -newer "$work/.start" -exec echo "  $fuzzer" {} \; >&2
fi
exit $status
