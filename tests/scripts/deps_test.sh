#!/usr/bin/env bash
# Where npm cannot install xterm.js, scripts/deps says so, with npm's own
# reason, and ends well, so that the other tests run and xterm.js's are
# skipped by name. Skipped (77) where packages are missing: the test never
# installs them, even as root.
# Usage: deps_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/tree/tests/e2e/real/xtermjs" "$scratch/bin"
cp "$source_dir/scripts/deps" "$source_dir/scripts/packages.sh" "$scratch/tree/scripts/"
cat >"$scratch/bin/npm" <<'NPM'
#!/bin/sh
echo "npm ERR! network request to the registry failed" >&2
exit 1
NPM
# Not root, whoever runs it, so that it installs nothing.
cat >"$scratch/bin/id" <<'ID'
#!/bin/sh
echo 1000
ID
chmod +x "$scratch/bin/npm" "$scratch/bin/id"

status=0
PATH="$scratch/bin:$PATH" "$scratch/tree/scripts/deps" >"$scratch/out" 2>&1 || status=$?
if grep -q "^missing packages:" "$scratch/out"; then
    cat "$scratch/out"
    exit 77
fi
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[[ $status -eq 0 ]] || fail "exit status $status"
grep -q "network request to the registry failed" "$scratch/out" || fail "npm's reason not shown"
grep -q "npm install of xterm.js .* failed: its tests will be skipped" "$scratch/out" || fail "the failure not said"
[[ $failures -eq 0 ]] && echo "deps: all checks passed" || cat "$scratch/out"
exit $((failures > 0))
