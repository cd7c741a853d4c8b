#!/usr/bin/env bash
# The Windows package: a ZIP with obmenu.exe, a static program that needs no
# DLL beside the system's, and the README; the program in it runs.
# Usage: zip_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1
build=$2
version=$3

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && "$cpack" -G ZIP -B "$out" >/dev/null)
shopt -s nullglob
zips=("$out"/obmenu-"$version"-*.zip)
[[ ${#zips[@]} -eq 1 ]] || { echo "FAIL: no single obmenu-$version-*.zip in $(ls "$out")" >&2; exit 1; }

unpacked=$out/unpacked
mkdir "$unpacked"
(cd "$unpacked" && unzip -q "${zips[0]}")
program=$(find "$unpacked" -name obmenu.exe)
[[ -n $program ]] || { echo "FAIL: no obmenu.exe in the ZIP" >&2; exit 1; }
[[ -n $(find "$unpacked" -name README.md) ]] || { echo "FAIL: no README.md in the ZIP" >&2; exit 1; }

imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')
[[ $imports == "KERNEL32.dll msvcrt.dll " ]] || { echo "FAIL: obmenu.exe imports $imports" >&2; exit 1; }

[[ $(wine "$program" --version </dev/null 2>/dev/null | tr -d '\r' | head -n 1) == "obmenu (Orvenbrook) $version" ]] ||
    { echo "FAIL: the packaged program gives the wrong version" >&2; exit 1; }
