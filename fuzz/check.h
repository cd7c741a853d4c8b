#pragma once
// Invariants of the fuzz targets: a broken one aborts the run, which
// libFuzzer reports with the input that broke it.
#include <cstdio>
#include <cstdlib>

#include "console/failure.h"
#include "console/screen.h"

namespace fuzz {

inline void Require(bool holds, const char* what, console::Location where = console::Here()) {
    if (holds) return;
    std::fprintf(stderr, "%s:%u: invariant broken: %s\n", where.file, where.line, what);
    std::abort();
}

// Column 81 is the pending position after column 80.
inline void RequireCursorOnScreen(const console::Screen& screen) {
    Require(screen.Row() >= 1 && screen.Row() <= terminal::kRows && screen.Column() >= 1 &&
                screen.Column() <= terminal::kColumns + 1,
            "cursor on the screen");
}

}  // namespace fuzz
