#!/usr/bin/env bash
# A manual page renders with neither man nor groff warning, and carries the
# sections a reader looks for.
# Usage: check_manpage.sh PAGE
set -euo pipefail
page=$1

for tool in man groff; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

failures=0
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "FAIL: man warns:"$'\n'"$warnings" >&2; failures=1; }
warnings=$(groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || { echo "FAIL: groff warns:"$'\n'"$warnings" >&2; failures=1; }

rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION KEYS TOOLS ENVIRONMENT 'EXIT STATUS' NOTES 'SEE ALSO'; do
    grep -qx "$section" <<<"$rendered" || { echo "FAIL: no section $section" >&2; failures=1; }
done
exit "$failures"
