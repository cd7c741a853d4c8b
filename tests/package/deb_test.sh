#!/usr/bin/env bash
# `cpack -G DEB` makes a package whose control data names obmenu, its
# maintainer and its libraries, that lintian finds no error or warning in,
# and whose unpacked tree holds a working program, the manual page as
# written and a changelog of this version.
# Usage: deb_test.sh CPACK BUILD_DIR VERSION MANUAL_PAGE
set -euo pipefail
cpack=$1
build=$2
version=$3
source_page=$4

for tool in dpkg-deb dpkg-parsechangelog md5sum lintian; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=1
}

(cd "$build" && "$cpack" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
packages=("$scratch"/out/*.deb)
[[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || { echo "FAIL: not one package: ${packages[*]}" >&2; exit 1; }
package=${packages[0]}

field() { dpkg-deb --field "$package" "$1"; }
[[ $(field Package) == obmenu ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Section) == devel ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) == "Orvenbrook developers <dev@orvenbrook.invalid>" ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
# Package names alone, without versions or alternatives.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
for library in libc6 libstdc++6; do
    grep -qxF "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done

# Debian's checks of a package: its tree, its control data, its changelog
# and copyright file (running as root is no finding).
lintian_status=0
lintian --fail-on error,warning "$package" >"$scratch/lintian" 2>&1 || lintian_status=$?
findings=$(grep -v '^running with root privileges' "$scratch/lintian" || true)
[[ $lintian_status -eq 0 && -z $findings ]] || fail "lintian, status $lintian_status:"$'\n'"$findings"

root=$scratch/root
dpkg-deb -x "$package" "$root"
dpkg-deb -e "$package" "$scratch/control"
(cd "$root" && md5sum --quiet -c "$scratch/control/md5sums") || fail "md5sums do not match the files"

[[ $("$root/usr/bin/obmenu" --version </dev/null | head -n 1) == "obmenu (Orvenbrook) $version" ]] ||
    fail "the packaged program gives the wrong version"

man_dir=$root/usr/share/man/man1
if [[ -f $man_dir/obmenu.1.gz ]]; then
    gzip -dc "$man_dir/obmenu.1.gz" >"$scratch/obmenu.1"
elif [[ -f $man_dir/obmenu.1 ]]; then
    cp "$man_dir/obmenu.1" "$scratch/obmenu.1"
else
    fail "no manual page in $man_dir"
fi
changelog=$root/usr/share/doc/obmenu/changelog.gz
if [[ -f $changelog ]]; then
    gzip -dc "$changelog" >"$scratch/changelog"
    logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
    [[ $logged == "$version" ]] || fail "the changelog's latest version is $logged"
else
    fail "no $changelog"
fi

[[ ! -f $scratch/obmenu.1 ]] || cmp -s "$scratch/obmenu.1" "$source_page" || fail "the packaged manual page differs from $source_page"

exit "$failures"
