#!/usr/bin/env bash
# -h/--help and -V/--version are answered on standard output before the
# terminal is touched; --no-mouse is taken with either or with the menu; any
# other argument is refused on standard error with status 2, before anything
# is painted.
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
    grep -q "glyphs need a UTF-8 locale" "$scratch/out" || fail "$*: no word of the locale the glyphs need"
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

# expect_refused MESSAGE ARGUMENT...
expect_refused() {
    local message=$1
    shift
    run "$@"
    [[ $status -eq 2 ]] || fail "$*: exit status $status"
    [[ ! -s $scratch/out ]] || fail "$*: wrote to standard output"
    [[ $(head -n 1 "$scratch/err") == "obmenu: $message" ]] || fail "$*: message $(head -n 1 "$scratch/err")"
    [[ $(sed -n 2p "$scratch/err") == "Try 'obmenu --help' for more information." ]] || fail "$*: no hint"
    [[ $(wc -l <"$scratch/err") -eq 2 ]] || fail "$*: not two lines on standard error"
}

for option in -h --help; do
    expect_help $option
    expect_help $option --version
    expect_help $option --bogus
    expect_help NAME $option
done
for option in -V --version; do
    expect_version $option
    expect_version $option --help
    expect_version $option NAME
    expect_version NAME OTHER $option
done
expect_menu
expect_menu --
expect_menu --no-mouse
expect_menu --no-mouse --
expect_help --no-mouse --help
expect_version --no-mouse -V
run --help
grep -q -- '--no-mouse  ' "$scratch/out" || fail "--help: --no-mouse not listed"

expect_refused "unknown option '--bogus'" --bogus
expect_refused "unknown option '--helpme'" --helpme
expect_refused "unknown option '--help=yes'" --help=yes
expect_refused "unknown option '-x'" -x --version
expect_refused "unknown option '-hV'" -hV
expect_refused "unknown option '-Vh'" NAME -Vh
expect_refused "unknown option '-v'" -v
expect_refused "unexpected argument 'help'" help
expect_refused "unexpected argument 'NAME'" NAME OTHER
expect_refused "unexpected argument '-'" -
expect_refused "unexpected argument ''" ""
expect_refused "unexpected argument '--help'" -- --help
expect_refused "unknown option '--no-mouse=yes'" --no-mouse=yes
expect_refused "unknown option '--nomouse'" --nomouse
expect_refused "unexpected argument '--no-mouse'" -- --no-mouse
expect_refused "unexpected argument 'NAME'" --no-mouse NAME

# Output that cannot be written is not a success, and the reason is told.
for option in --help --version; do
    status=0
    "$obmenu" "$option" >/dev/full 2>"$scratch/err" || status=$?
    [[ $status -eq 1 ]] || fail "$option into a full device: exit status $status"
    [[ $(cat "$scratch/err") == "obmenu: write error: No space left on device" ]] ||
        fail "$option into a full device: $(cat "$scratch/err")"
done

exit $((failures > 0))
