// The way to a tool as a curses program goes it, the yardstick for obmenu's
// time to its title and to its pause after a tool: paints a title screen of
// obmenu's cells, and on a key clears the screen, runs the command as curses
// programs run one (endwin, system, refresh) and shows obmenu's pause text.
//
// Usage: bench_ncurses_launcher SCREEN COMMAND
// SCREEN holds 25 lines of 80 cells, each a glyph in UTF-8 and then its PC
// attribute in two hex digits (blink, background, foreground).
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr unsigned kPauseAttribute = 0x07;  // light grey on black
constexpr const char* kPause = "Press any key to continue...";

// PC colour order (blue, green, cyan, red, ...) to curses' (red, green, yellow, blue, ...).
constexpr short kCursesColourOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Cell {
    wchar_t glyph = L' ';
    unsigned attribute = kPauseAttribute;
};

using Screen = Cell[kRows][kColumns];

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One row of cells; false if the line is not one.
bool ParseRow(const char* line, Cell (&row)[kColumns]) {
    std::mbstate_t state{};
    for (Cell& cell : row) {
        const std::size_t length = std::mbrtowc(&cell.glyph, line, MB_CUR_MAX, &state);
        if (length == 0 || length > MB_CUR_MAX) return false;
        line += length;
        const int high = HexDigit(line[0]);
        const int low = high < 0 ? -1 : HexDigit(line[1]);
        if (low < 0) return false;
        cell.attribute = static_cast<unsigned>(high * 16 + low);
        line += 2;
    }
    return *line == '\n' || *line == '\0';
}

bool ReadScreen(const char* path, Screen& screen) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    char line[kColumns * 6 + 2];
    int rows = 0;
    while (rows < kRows && std::fgets(line, sizeof line, file) != nullptr && ParseRow(line, screen[rows])) ++rows;
    std::fclose(file);
    return rows == kRows;
}

// The colour pair of an attribute's colours (foreground 0-15, background
// 0-7), defined when first used.
short PairOf(unsigned attribute) {
    static bool defined[129];
    const short pair = static_cast<short>(1 + (attribute & 0x7F));
    if (!defined[pair]) {
        const short bright = (attribute & 0x08) != 0 ? 8 : 0;
        init_pair(pair, static_cast<short>(kCursesColourOfPc[attribute & 0x07] + bright),
                  kCursesColourOfPc[(attribute >> 4) & 0x07]);
        defined[pair] = true;
    }
    return pair;
}

void Paint(const Screen& screen) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Cell& cell = screen[row][column];
            const wchar_t glyph[2] = {cell.glyph, L'\0'};
            cchar_t drawn;
            setcchar(&drawn, glyph, (cell.attribute & 0x80) != 0 ? A_BLINK : A_NORMAL, PairOf(cell.attribute), nullptr);
            // The last cell of the screen cannot move the cursor on: curses
            // says so, and has drawn it all the same.
            mvadd_wch(row, column, &drawn);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCREEN COMMAND\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    static Screen title;
    if (!ReadScreen(argv[1], title)) {
        std::fprintf(stderr, "%s: %s is not a screen of %dx%d cells\n", argv[0], argv[1], kColumns, kRows);
        return 2;
    }
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    Paint(title);
    refresh();
    getch();

    // As obmenu does: the screen cleared, then the command.
    bkgdset(COLOR_PAIR(PairOf(kPauseAttribute)));
    erase();
    refresh();
    endwin();
    const int status = std::system(argv[2]);
    // The refresh that shows the pause also takes the screen back from the command.
    attrset(COLOR_PAIR(PairOf(kPauseAttribute)));
    mvaddstr(22, 0, kPause);
    refresh();
    getch();
    endwin();
    return status == 0 ? 0 : 1;
}
