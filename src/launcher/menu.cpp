// The title screen, the menu and its key loop.
#include <string>
#include <string_view>

#include "launcher/launcher.h"

namespace launcher {

namespace {

constexpr std::string_view kTitle = " Orvenbrook Launch Menu ";
constexpr std::string_view kCredit = " Author: E. Orvenbrook ";
constexpr std::string_view kNotice = " Copyright 1994 Orvenbrook Ltd. ";
constexpr std::string_view kItems[] = {
    "(1) Edit an Application", "(2) Compile Application", "(3) Create an .MDF file",
    "(4) Convert .OBC->.DLL ", "(5) Edit a Database file", "(6) Edit a message file",
};
constexpr std::string_view kExitItem = "(X) Exit to DOS";
static_assert(kTitle.size() == 24 && kCredit.size() == 23 && kNotice.size() == 32);

const std::string kFillRow(78, '\xB0');
const std::string kShadowCell(1, '\xB1');
const std::string kTitleShadow(32, '\xB1');
const std::string kMenuShadow(51, '\xB1');

const std::string kBackdropFrame = "01012380\xB0 ";
const std::string kTitleBar = "11231354  ";
const std::string kMenuPanel = "061517652 ";

}  // namespace

void Launcher::ShadeRows(int first, int last) {
    for (row_ = first; row_ <= last; ++row_) {
        console_.MoveCursor(row_, 2);
        console_.WriteText(kFillRow);
    }
}

void Launcher::WriteCredit() {
    console_.MoveCursor(21, 29);
    console_.SetColor(14, 1);
    console_.WriteLine(kCredit);
}

void Launcher::PaintTitleScreen() {
    console_.ClearScreen();
    console_.SetColor(9);
    box_spec = kBackdropFrame;
    DrawBox();
    ShadeRows(2, 22);
    WriteCredit();
    console_.SetColor(15, 12);
    box_spec = kTitleBar;
    DrawBox();
    console_.SetColor(15, 0);
    console_.MoveCursor(12, 27);
    console_.WriteLine(kTitle);
    console_.SetColor(8, 0);
    console_.MoveCursor(12, 55);
    console_.WriteLine(kShadowCell);
    console_.MoveCursor(13, 55);
    console_.WriteLine(kShadowCell);
    console_.MoveCursor(14, 24);
    console_.WriteLine(kTitleShadow);
}

void Launcher::PaintMenuScreen() {
    console_.SetColor(15, 1);
    box_spec = kMenuPanel;
    DrawBox();
    console_.MoveCursor(2, 28);
    console_.SetColor(15, 3);
    console_.WriteLine(kTitle);
    console_.SetColor(14, 1);
    console_.MoveCursor(4, 24);
    console_.WriteLine(kNotice);
    console_.SetColor(15, 1);
    for (int item = 0; item < 6; ++item) {
        console_.MoveCursor(8 + item, 28);
        console_.WriteLine(kItems[item]);
    }
    console_.MoveCursor(15, 28);
    console_.WriteLine(kExitItem);
    console_.SetColor(8, 0);
    for (row_ = 7; row_ <= 17; ++row_) {
        console_.MoveCursor(row_, 66);
        console_.WriteLine(kShadowCell);
    }
    console_.MoveCursor(18, 16);
    console_.WriteLine(kMenuShadow);
}

void Launcher::RedrawBackdrop() {
    console_.ClearScreen();
    console_.SetColor(9);
    ShadeRows(1, 23);
    WriteCredit();
}

void Launcher::LauncherMain() {
    PaintTitleScreen();
    console_.ReadKey();
    PaintMenuScreen();
    for (;;) {
        key_ = console::UpperCase(console_.ReadKey());
        if (key_ == "X") {
            console_.ClearScreen();
            console_.EndProgram();
        }
        using Action = void (Launcher::*)();
        static constexpr struct {
            const char* key;
            Action action;
        } kActions[] = {
            {"1", &Launcher::EditApplication}, {"2", &Launcher::CompileApplication},
            {"3", &Launcher::CreateMdfFile},   {"4", &Launcher::ConvertToDll},
            {"5", &Launcher::EditDatabase},    {"6", &Launcher::EditMessageFile},
        };
        for (const auto& [action_key, action] : kActions) {
            if (key_ == action_key) {
                (this->*action)();
                RedrawBackdrop();
                PaintMenuScreen();
                break;
            }
        }
    }
}

}  // namespace launcher
