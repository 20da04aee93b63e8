#!/bin/sh
# kivo-desktop with KIVO_EXIT_AFTER_FIRST_FRAME=1 ends by itself with status 0 once its first
# windows are on screen. $1: the program; $2: menu (no file), problem (a problem file that
# opens) or refused (one that is refused in a message box).
set -u
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
case $2 in
  menu) set -- ;;
  problem)
    printf 'kivo = 1\nmode = "two"\nequations = ["x2", "-x1"]\ninitial = [1, 0]\n' >"$folder/p.kivo"
    set -- "$folder/p.kivo" ;;
  refused)
    printf 'kivo = 1\nmode = "seven"\n' >"$folder/p.kivo"
    set -- "$folder/p.kivo" ;;
esac
KIVO_EXIT_AFTER_FIRST_FRAME=1 timeout 60 "$program" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "kivo-desktop ended with status $status"
  exit 1
fi
