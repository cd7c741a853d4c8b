#!/usr/bin/env bash
# An include across a seam, or what only Linux has outside a file named for
# Linux, stops the build with a line naming the file, the line and the rule;
# the same tree without it builds, and so does a comment that names it.
set -euo pipefail
cmake_command=$1 source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$source_dir/CMakeLists.txt" "$source_dir/README.md" "$source_dir/cmake" "$source_dir/src" "$source_dir/doc" "$work/"
"$cmake_command" -S "$work" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
check() {  # expected outcome, then the line to expect in the output
    local expected=$1 line=$2
    if "$cmake_command" --build "$work/build" --target seams >"$work/out" 2>&1 \
        && "$cmake_command" --build "$work/build" --target obmenu_terminal >>"$work/out" 2>&1; then
        outcome=builds
    else
        outcome=fails
    fi
    if [ "$outcome" != "$expected" ] || ! grep -qF -- "$line" "$work/out"; then
        echo "expected the build to be '$expected' with: $line" >&2
        cat "$work/out" >&2
        exit 1
    fi
}

check builds "Linking CXX static library libobmenu_terminal.a"
echo '#include "terminal/posix/tty.h"' >>"$work/src/launcher/menu.cpp"
check fails 'src/launcher/menu.cpp: #include "terminal/posix/tty.h" crosses a seam: launcher/ may include launcher/, console/ only'
cp "$source_dir/src/launcher/menu.cpp" "$work/src/launcher/"
echo '#include "terminal/vt/renderer.h"' >>"$work/src/console/screen.cpp"
check fails 'src/console/screen.cpp: #include "terminal/vt/renderer.h" crosses a seam: console/ may include console/, terminal/ only'
cp "$source_dir/src/console/screen.cpp" "$work/src/console/"
echo '#include <termios.h>' >>"$work/src/terminal/vt/renderer.cpp"
check fails 'src/terminal/vt/renderer.cpp: #include <termios.h> crosses a seam: terminal/vt/ knows no operating system'
cp "$source_dir/src/terminal/vt/renderer.cpp" "$work/src/terminal/vt/"
echo '#include "platform.h"' >>"$work/src/console/program_end.cpp"
check fails 'src/console/program_end.cpp: #include "platform.h" crosses a seam: only src/main.cpp picks the platform'
cp "$source_dir/src/console/program_end.cpp" "$work/src/console/"
echo '// reads /proc/self/stat where Linux has it, as prctl and pidfd are' >>"$work/src/terminal/posix/spawn.cpp"
check builds "Checking the includes against the seams"
echo 'constexpr const char* kStat = "/proc/self/stat";  // what the kernel says' >>"$work/src/terminal/posix/spawn.cpp"
check fails 'src/terminal/posix/spawn.cpp: "constexpr const char* kStat = "/proc/self/stat";  // what the kernel says" uses what only Linux has, outside a file named linux_*'
cp "$source_dir/src/terminal/posix/spawn.cpp" "$work/src/terminal/posix/"
echo '#include <sys/prctl.h>' >>"$work/src/terminal/posix/tty.cpp"
check fails 'src/terminal/posix/tty.cpp: "#include <sys/prctl.h>" uses what only Linux has, outside a file named linux_*'
cp "$source_dir/src/terminal/posix/tty.cpp" "$work/src/terminal/posix/"

# The table reformatted by hand: spaced out, its outer bars left off, still
# keeps the seams; a row that names no room says which line and why.
sed -i -e 's/^| `launcher\/` | `console\/` |$/|  `launcher\/`  |  `console\/`/' \
    -e 's/^| `terminal\/posix\/` | `terminal\/`, `terminal\/vt\/` |$/`terminal\/posix\/` | `terminal\/` , `terminal\/vt\/`/' \
    -e 's/^|---|---|$/| :--- | :--- |/' "$work/README.md"
check builds "Checking the includes against the seams"
echo '#include "terminal/posix/tty.h"' >>"$work/src/launcher/menu.cpp"
check fails 'src/launcher/menu.cpp: #include "terminal/posix/tty.h" crosses a seam: launcher/ may include launcher/, console/ only'
cp "$source_dir/src/launcher/menu.cpp" "$work/src/launcher/"
echo '| `terminal/beos/` | `terminal/` |' >"$work/row"
sed -i '/^| `terminal\/windows\/` /r '"$work/row" "$work/README.md"
check fails 'README.md: the room terminal/beos/ of the table under "What may include what" holds no file in src/'
sed -i 's/^| `terminal\/vt\/` | `terminal\/` |$/| terminal\/vt\/ | `terminal\/` |/' "$work/README.md"
check fails "README.md:$(grep -n '^| terminal/vt/ |' "$work/README.md" | cut -d: -f1): a row of the table under \"What may include what\" is a room in backquotes"
