// The yardstick for the renderer: ncurses painting the same screens on
// xterm-256color, in the same colours and glyphs. With --bytes it prints
// what each screen of the session costs it (doupdate and the cursor shown
// or hidden; not what newterm sends at start); otherwise it times doupdate
// on the cases renderer_cpu times the renderer on, its bytes sent to
// /dev/null; with --window COLUMNSxROWS, only the menu again painted whole
// in a window of that size.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "session_frames.h"
#include "terminal/cp437.h"
#include "timing.h"

namespace {

using terminal::Frame;
using terminal::kColumns;
using terminal::kRows;

// PC colour order (blue, green, cyan, red, ...) -> curses' (red, green, yellow, blue, ...).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short Colour(int pc) { return static_cast<short>(pc < 8 ? kCursesColour[pc] : 8 + kCursesColour[pc - 8]); }
short PairOf(std::uint8_t attr) { return static_cast<short>(1 + (attr & 0x7F)); }

SCREEN* Start(FILE* out, FILE* in, int columns = kColumns, int rows = kRows) {
    // The window's size, whatever the terminfo entry says.
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    SCREEN* screen = newterm("xterm-256color", out, in);
    if (screen == nullptr) {
        std::fputs("ncurses_paint: no xterm-256color terminal\n", stderr);
        std::exit(1);
    }
    // No look for typeahead, which would cut an update short: every update is painted whole.
    typeahead(-1);
    start_color();
    for (int attr = 0; attr < 0x80; ++attr)
        init_pair(PairOf(static_cast<std::uint8_t>(attr)), Colour(attr & 0x0F), Colour((attr >> 4) & 0x07));
    return screen;
}

cchar_t CharOf(const Frame& frame, int i) {
    cchar_t shown;
    const terminal::Cell cell = frame.cells[static_cast<std::size_t>(i)];
    // A cell never painted stays blank, as the terminal had it.
    const bool painted = frame.painted[static_cast<std::size_t>(i)];
    const wchar_t glyph[2] = {painted ? static_cast<wchar_t>(terminal::Cp437CodePoint(cell.ch)) : L' ', 0};
    setcchar(&shown, glyph, painted && (cell.attr & 0x80) ? A_BLINK : A_NORMAL, painted ? PairOf(cell.attr) : 0,
             nullptr);
    return shown;
}

void PutCell(const Frame& frame, int row, int column) {
    const cchar_t shown = CharOf(frame, row * kColumns + column);
    mvwadd_wchnstr(stdscr, row, column, &shown, 1);
}

// The frame into stdscr and on to the next doupdate.
void Load(const Frame& frame) {
    std::array<cchar_t, kColumns> line;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) line[column] = CharOf(frame, row * kColumns + column);
        mvwadd_wchnstr(stdscr, row, 0, line.data(), kColumns);
    }
    leaveok(stdscr, !frame.cursor_visible);
    if (frame.cursor_visible) wmove(stdscr, frame.cursor_row - 1, std::min(frame.cursor_column, kColumns) - 1);
    curs_set(frame.cursor_visible ? 1 : 0);
    wnoutrefresh(stdscr);
}

long Written(FILE* out) {
    std::fflush(out);
    return lseek(fileno(out), 0, SEEK_CUR);
}

int PrintBytes() {
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr) return 1;
    Start(out, in);
    for (const auto& screen : testing_support::SessionScreens()) {
        const long before = Written(out);
        Load(screen.frame);
        doupdate();
        std::printf("%s\t%ld\n", screen.name, Written(out) - before);
    }
    endwin();
    return 0;
}

int PrintTimes() {
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr) return 1;
    Start(out, in);
    const auto screens = testing_support::SessionScreens();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const double time = bench::MedianNanoseconds(
            [&] {
                if (i > 0) {
                    Load(screens[i - 1].frame);
                    clearok(curscr, TRUE);
                    doupdate();
                }
                Load(screens[i].frame);
                if (i == 0) clearok(curscr, TRUE);
            },
            [] { doupdate(); });
        bench::Report("ncurses", screens[i].name, time);
    }
    Frame frame = screens.back().frame;
    bench::Report("ncurses", "whole frame",
                  bench::MedianNanoseconds(
                      [&] {
                          Load(frame);
                          clearok(curscr, TRUE);
                      },
                      [] { doupdate(); }));
    terminal::Cell& cell = frame.at(12, 40);
    const terminal::Cell shown = cell;
    const terminal::Cell changed{'*', 0x1E};
    Load(frame);
    doupdate();
    bench::Report("ncurses", "one cell",
                  bench::MedianNanoseconds(
                      [&] {
                          cell = cell == shown ? changed : shown;
                          PutCell(frame, 11, 39);
                          wnoutrefresh(stdscr);
                      },
                      [] { doupdate(); }));
    endwin();
    return 0;
}

int PrintWindowTime(const char* window) {
    int columns = 0, rows = 0;
    if (std::sscanf(window, "%dx%d", &columns, &rows) != 2) return 2;
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr) return 1;
    Start(out, in, columns, rows);
    const Frame frame = testing_support::SessionScreens().back().frame;
    const std::string screen = std::string("whole frame ") + window;
    bench::Report("ncurses", screen.c_str(),
                  bench::MedianNanoseconds(
                      [&] {
                          Load(frame);
                          clearok(curscr, TRUE);
                      },
                      [] { doupdate(); }));
    endwin();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) return PrintWindowTime(argv[2]);
    return argc > 1 && std::strcmp(argv[1], "--bytes") == 0 ? PrintBytes() : PrintTimes();
}
