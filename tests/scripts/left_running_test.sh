#!/usr/bin/env bash
# scripts/left-running names a process started with the mark that outlives
# its starter and leaves it, but not an unmarked process, and passes once the
# marked one has ended.
# Usage: left_running_test.sh SOURCE_DIR
set -euo pipefail
left_running=$1/scripts/left-running
mark="OBMENU_LEFT_RUNNING_TEST=$$.$RANDOM"

scratch=$(mktemp -d)
marked= unmarked=
trap 'kill $marked $unmarked 2>/dev/null || true; rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Left behind as a test leaves a session: in a session of its own.
env "$mark" setsid sh -c 'echo $$ >"$1"; exec sleep 300' sh "$scratch/pid" &
sleep 300 &
unmarked=$!
while [ ! -s "$scratch/pid" ]; do sleep 0.1; done
marked=$(cat "$scratch/pid")

status=0
"$left_running" "$mark" 2>"$scratch/err" || status=$?
[[ $status -eq 1 ]] || fail "with a marked process still running: exit status $status"
grep -qE "^ *$marked .*sleep 300" "$scratch/err" || fail "the marked process not named: $(cat "$scratch/err")"
if grep -qE "^ *$unmarked " "$scratch/err"; then fail "an unmarked process named"; fi

kill "$marked"
status=0
"$left_running" "$mark" 2>"$scratch/err" || status=$?
[[ $status -eq 0 ]] || fail "with the marked process ended: exit status $status, $(cat "$scratch/err")"

[[ $failures -eq 0 ]] && echo "left-running: all checks passed"
exit $((failures > 0))
