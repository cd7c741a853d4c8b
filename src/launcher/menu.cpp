// The title screen, the menu and its key loop.
#include <string>
#include <string_view>

#include "launcher/launcher.h"

namespace launcher {

namespace {

constexpr std::string_view kTitle = " Orvenbrook Launch Menu ";
constexpr std::string_view kCredit = " Author: E. Orvenbrook ";
constexpr std::string_view kNotice = " Copyright 1994 Orvenbrook Ltd. ";
// The items the keys 1 to 6 choose, in the order they are shown and tried.
struct MenuItem {
    // Compared with the upper-cased key, so a letter used here must be a capital.
    std::string_view key;
    std::string_view label;
    void (Launcher::*action)();
};
// The table's order also sets the rows: PaintMenuScreen puts the first item on row 8 and each
// later one a row lower. A seventh item would land on row 14, and an eighth on the exit item's row
// 15.
constexpr MenuItem kItems[] = {
    {"1", "(1) Edit an Application", &Launcher::EditApplication},
    {"2", "(2) Compile Application", &Launcher::CompileApplication},
    {"3", "(3) Create an .MDF file", &Launcher::CreateMdfFile},
    {"4", "(4) Convert .OBC->.DLL ", &Launcher::ConvertToDll},
    {"5", "(5) Edit a Database file", &Launcher::EditDatabase},
    {"6", "(6) Edit a message file", &Launcher::EditMessageFile},
};
constexpr std::string_view kExitItem = "(X) Exit to DOS";
constexpr std::string_view kExitKey = "X";
// Inside the menu panel's frame: a click there on an item's row is its key.
constexpr int kPanelFirstColumn = 16;
// The panel's sides are at columns 15 and 65, as kMenuPanel gives them, so these limits must move
// with that descriptor.
constexpr int kPanelLastColumn = 64;
static_assert(kTitle.size() == 24 && kCredit.size() == 23 && kNotice.size() == 32);

// Fills columns 2 to 79, between the sides of the backdrop frame at columns 1 and 80.
const std::string kFillRow(78, '\xB0');
const std::string kShadowCell(1, '\xB1');
// As wide as the title bar, columns 23 to 54, since 54 - 23 + 1 is 32; kMenuShadow likewise
// matches 65 - 15 + 1, or 51. A change to either box's width needs its shadow changed too.
const std::string kTitleShadow(32, '\xB1');
const std::string kMenuShadow(51, '\xB1');

const std::string kBackdropFrame = "01012380\xB0 ";
// The style character is a blank, so the box has no visible lines and shows as a solid block of
// the background colour.
const std::string kTitleBar = "11231354  ";
const std::string kMenuPanel = "061517652 ";

}  // namespace

void Launcher::WriteLineAt(int row, int column, std::string_view text, console::Location where) {
    // Passing the location on gives MoveCursor the caller's place in the source instead of this
    // line.
    console_.MoveCursor(row, column, where);
    console_.WriteLine(text);
}

void Launcher::WriteItem(int row, std::string_view label, std::string_view key) {
    WriteLineAt(row, 28, label);
    console_.SetClickKey(row, kPanelFirstColumn, kPanelLastColumn, key);
}

// Both rows are included, and the shading takes whatever colours the caller has set.
void Launcher::ShadeRows(int first, int last) {
    for (int row = first; row <= last; ++row) {
        console_.MoveCursor(row, 2);
        console_.WriteText(kFillRow);
    }
}

void Launcher::WriteCredit() {
    console_.SetColor(14, 1);
    WriteLineAt(21, 29, kCredit);
}

// The dark grey shadow of a panel: a cell in `column` on rows `first` to
// `last`, then the row of shadow below.
void Launcher::CastShadow(int column, int first, int last, int below_column, std::string_view below) {
    // These colours stay set on return, so a caller that writes more must choose its own again.
    console_.SetColor(8, 0);
    for (int row = first; row <= last; ++row) WriteLineAt(row, column, kShadowCell);
    // The lower shadow sits one row under the panel. For the menu that is row 18, columns 16 to
    // 66, meeting the side shadow at column 66.
    WriteLineAt(last + 1, below_column, below);
}

void Launcher::PaintTitleScreen() {
    console_.ClearScreen();
    console_.SetColor(9);
    DrawBox(kBackdropFrame);
    ShadeRows(2, 22);
    WriteCredit();
    console_.SetColor(15, 12);
    DrawBox(kTitleBar);
    console_.SetColor(15, 0);
    WriteLineAt(12, 27, kTitle);
    CastShadow(55, 12, 13, 24, kTitleShadow);
}

// Nothing is cleared here: the panel is drawn over the screen already there. On the first call it
// covers the title bar and its shadow, which lie within rows 11 to 14 and columns 23 to 55.
void Launcher::PaintMenuScreen() {
    console_.SetColor(15, 1);
    DrawBox(kMenuPanel);
    console_.SetColor(15, 3);
    WriteLineAt(2, 28, kTitle);
    console_.SetColor(14, 1);
    WriteLineAt(4, 24, kNotice);
    console_.SetColor(15, 1);
    int row = 8;
    for (const MenuItem& item : kItems) WriteItem(row++, item.label, item.key);
    WriteItem(15, kExitItem, kExitKey);
    CastShadow(66, 7, 17, 16, kMenuShadow);
}

// Unlike the title screen this draws no frame, so rows 1 to 23 are all shaded and columns 1 and 80
// stay as the clear left them.
void Launcher::RedrawBackdrop() {
    console_.ClearScreen();
    console_.SetColor(9);
    ShadeRows(1, 23);
    WriteCredit();
}

void Launcher::LauncherMain() {
    PaintTitleScreen();
    // The key only dismisses the title screen; its value is dropped and does not choose a menu
    // item.
    console_.ReadKey();
    PaintMenuScreen();
    for (;;) {
        key_ = console::UpperCase(console_.ReadKey());
        if (key_ == kExitKey) {
            // EndProgram either exits the process or throws ProgramEnd, so control does not go on
            // to the item search.
            console_.ClearScreen();
            console_.EndProgram();
        }
        // The break after a match means one key press runs one action. A key that matches nothing
        // goes back to reading without a repaint.
        for (const MenuItem& item : kItems) {
            if (key_ == item.key) {
                (this->*item.action)();
                RedrawBackdrop();
                PaintMenuScreen();
                break;
            }
        }
    }
}

}  // namespace launcher
