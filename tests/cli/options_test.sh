#!/usr/bin/env bash
# --help and --version are answered on standard output before the terminal
# is touched; any other argument leaves the menu to start as usual.
# Usage: options_test.sh OBMENU VERSION
set -euo pipefail
obmenu=$1
version=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs obmenu with the given arguments, input at its end and no terminal.
run() {
    status=0
    "$obmenu" "$@" </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
}

expect_help() {
    run "$@"
    [[ $status -eq 0 ]] || fail "$*: exit status $status"
    [[ $(head -n 1 "$scratch/out") == "Usage: obmenu "* ]] || fail "$*: no usage line"
    grep -q 'obmenu(1)' "$scratch/out" || fail "$*: no pointer to the manual page"
    grep -q 'X  exit' "$scratch/out" || fail "$*: no keys summary"
    [[ ! -s $scratch/err ]] || fail "$*: wrote to standard error"
    if grep -q $'\e' "$scratch/out"; then fail "$*: terminal sequences in the output"; fi
}

expect_version() {
    run "$@"
    [[ $status -eq 0 ]] || fail "$*: exit status $status"
    [[ $(head -n 1 "$scratch/out") == "obmenu (Orvenbrook) $version" ]] || fail "$*: first line $(head -n 1 "$scratch/out")"
    [[ $(wc -l <"$scratch/out") -eq 2 ]] || fail "$*: not two lines"
    [[ ! -s $scratch/err ]] || fail "$*: wrote to standard error"
}

expect_menu() {
    run "$@"
    [[ $status -eq 0 ]] || fail "$*: exit status $status at the end of input"
    grep -q 'Orvenbrook Launch Menu' "$scratch/out" || fail "$*: the menu did not start"
}

expect_help --help
expect_help --help --version
expect_help NAME --help
expect_version --version
expect_version --version --help
expect_version -x --version
expect_menu --bogus
expect_menu --helpme
expect_menu -h
expect_menu help

# Output that cannot be written is not a success.
status=0
"$obmenu" --version >/dev/full 2>"$scratch/err" || status=$?
[[ $status -ne 0 ]] || fail "--version into a full device: exit status 0"
grep -q 'write error' "$scratch/err" || fail "--version into a full device: no message"

exit $((failures > 0))
