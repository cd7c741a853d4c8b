#!/usr/bin/env bash
# `cmake --install --strip`, as the README gives it, into a fresh prefix
# gives a working program without its symbols and debugging data, and a
# manual page that renders without warnings and has all its sections.
# Usage: install_test.sh CMAKE BUILD_DIR VERSION
set -euo pipefail
cmake=$1
build=$2
version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

command -v readelf >/dev/null || { echo "SKIP: readelf is not installed"; exit 77; }

"$cmake" --install "$build" --strip --prefix "$prefix" >/dev/null

program=$prefix/bin/obmenu
page=$prefix/share/man/man1/obmenu.1
[[ -x $program ]] || { echo "FAIL: no $program" >&2; exit 1; }
[[ -f $page ]] || { echo "FAIL: no $page" >&2; exit 1; }

[[ $("$program" --version </dev/null | head -n 1) == "obmenu (Orvenbrook) $version" ]] ||
    { echo "FAIL: the installed program gives the wrong version" >&2; exit 1; }

sections=$(readelf --section-headers --wide "$program" | { grep -oE '\.(symtab|debug_[a-z_]+)' || true; } | sort -u | tr '\n' ' ')
[[ -z $sections ]] || { echo "FAIL: the installed program is not stripped: $sections" >&2; exit 1; }

bash "$(dirname "$0")/check_manpage.sh" "$page"
