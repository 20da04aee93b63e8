#!/usr/bin/env bash
# Four shards of a sweep run by GNU parallel, merged, give the bytes of one run.
set -euo pipefail
kivo="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--eq X2 --eq "-X1-a*X2" --init 1 --init 0 --end 20 --vary a=0:1:17 --vary x1=1:2:3
      --measure status,final,peaks,period)
"$kivo" sweep "${args[@]}" --jobs 1 --csv "$dir/one.csv"
parallel --will-cite "$kivo" sweep "${args[@]}" --jobs 1 --shard {}/4 --csv "$dir/part{}.csv" \
  ::: 1 2 3 4
"$kivo" sweep --merge "$dir"/part*.csv --csv "$dir/all.csv"
cmp "$dir/one.csv" "$dir/all.csv"
echo "four shards merged give the single run's bytes"
