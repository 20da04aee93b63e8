#!/usr/bin/env bash
# Runs `kivo eval` and checks its output, its messages and its exit status.
# Usage: eval_cli_test.sh PATH-TO-KIVO
set -u
kivo=$1
passed=0
failed=0
errFile=$(mktemp)
trap 'rm -f "$errFile"' EXIT

# expect STATUS STDOUT STDERR-PATTERN -- ARGS...
expect() {
    local status=$1 out=$2 errPattern=$3
    shift 4
    local gotOut gotErr gotStatus
    gotOut=$("$kivo" eval "$@" 2>"$errFile")
    gotStatus=$?
    gotErr=$(cat "$errFile")
    if [[ $gotStatus == "$status" && $gotOut == "$out" && $gotErr =~ $errPattern ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: kivo eval $*"
        echo "  status $gotStatus (expected $status)"
        echo "  stdout [$gotOut] (expected [$out])"
        echo "  stderr [$gotErr] (expected /$errPattern/)"
    fi
}

nl=$'\n'
expect 0 "7" '^$' -- "1+2*3"
expect 0 "7${nl}9" '^$' -- "1+2*3" "(1+2)*3"
expect 0 "6.2831853071795862" '^$' -- --set "A=2*p" "a"
expect 0 "5" '^$' -- --set x1=3 --set=T=2 "x1+T"
expect 0 "-9" '^$' -- --set X1=3 -- "-X1^2"
expect 0 "8" '^$' -- --set Z1=4 "Z(0)*2"
expect 0 "inf${nl}-inf" '^$' -- 1E999 -- -1E999
expect 0 "nan${nl}nan" '^$' -- "1E999-1E999" "1^(1E999-1E999)"
expect 0 "1" '^$' -- "U(0.02)"
expect 0 "0" '^$' -- --step 1 "U(0.02)"
expect 0 "0" '^$' -- --step=1 "U(0.02)"
# A value that cannot be read is a wrong use, as in kivo solve: nothing is evaluated.
expect 64 "" "cannot read the value of --set A: '2\\*'" -- --set "A=2*" "A"
expect 64 "" "cannot read the value of --set a: 'foo'" -- --set a=foo a
expect 64 "" "cannot read the value of --set a: '1/0'" -- --set a=1/0 a
expect 64 "" "cannot read the value of --set a: ''" -- --set a= a
expect 64 "" "cannot read the value of --set X1: 'ln\\(a\\)'" -- --set X1=ln\(a\) X1
expect 64 "" "cannot read the value of --step: 'abc'" -- --step abc 1
expect 64 "" "cannot read the value of --step: ''" -- --step= 1
# A value may use the values set before it.
expect 0 "3" '^$' -- --set a=1 --set b=a+2 b
expect 2 "syntax error" '^$' -- "1 2"
expect 2 "syntax error" '^$' -- ""
expect 3 "math error" '^$' -- "1/0"
expect 3 "math error" '^$' -- --set Y1=4 "Y(1/0)+1"
expect 2 "math error${nl}syntax error${nl}3" '^$' -- "1/0" "SIN" "3"
deep="$(printf '(%.0s' {1..48})1$(printf ')%.0s' {1..48})"
expect 2 "syntax error" '^Stack overflow$' -- "$deep"
expect 64 "" 'usage: kivo eval' -- "-X1"
expect 64 "" 'unknown option' -- --bogus 1
expect 64 "" 'cannot set' -- --set Q=1 1
expect 64 "" 'cannot set' -- --set P=1 1
expect 64 "" 'NAME=FORMULA' -- --set A 1
expect 64 "" 'needs a value' -- --set
expect 64 "" 'no formula' -- --set A=1
expect 64 "" 'no formula' --

# Standard output that cannot be written is an error with the system's reason, whatever the
# formulas gave.
for args in "1 2 3" "1/0" "1+"; do
    # shellcheck disable=SC2086
    "$kivo" eval $args >/dev/full 2>"$errFile"
    gotStatus=$?
    gotErr=$(cat "$errFile")
    if [[ $gotStatus == 74 && $gotErr == "kivo eval: standard output: No space left on device" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: kivo eval $args >/dev/full"
        echo "  status $gotStatus (expected 74), stderr [$gotErr]"
    fi
done

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
