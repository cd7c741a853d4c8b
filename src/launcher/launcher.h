#pragma once
// The launch menu of the Orvenbrook system: title screen, menu, framed
// boxes and the six tool actions, as one routine per screen step.
#include <string>
#include <string_view>

#include "console/console.h"

namespace launcher {

// The six strings a box's frame is made of.
struct BorderSet {
    std::string vertical;
    std::string horizontal;
    std::string top_left;
    std::string top_right;
    std::string bottom_left;
    std::string bottom_right;
};

// A tool that takes one typed name: its prompt and command line.
struct NameAction;

class Launcher {
public:
    explicit Launcher(console::Console& console) : console_(console) {}

    // Never returns but through EndProgram.
    [[noreturn]] void LauncherMain();
    void RedrawBackdrop();
    void DrawBox();
    // DrawBox with this descriptor.
    void DrawBox(const std::string& descriptor);

    void EditApplication();
    void CompileApplication();
    void CreateMdfFile();
    void ConvertToDll();
    void EditDatabase();
    void EditMessageFile();
    void PauseForKey();

    // The descriptor DrawBox reads.
    std::string box_spec;

private:
    // MoveCursor, then WriteLine.
    void WriteLineAt(int row, int column, std::string_view text, console::Location where = console::Here());
    // An item of the menu at column 28, and its key for a click on its row.
    void WriteItem(int row, std::string_view label, std::string_view key);
    void PaintTitleScreen();
    void PaintMenuScreen();
    void ShadeRows(int first, int last);
    void WriteCredit();
    void CastShadow(int column, int first, int last, int below_column, std::string_view below);
    void AskForName(const std::string& box, std::string_view prompt, int prompt_column, int input_column);
    void RunTool();
    void RunToolOnName(const NameAction& action);

    console::Console& console_;
    std::string key_;
    std::string name_;
    std::string second_name_;
    console::CommandLine command_line_;
    // DrawBox's working values.
    double top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
    std::string style_;
    BorderSet border_;
    std::string run_;
};

}  // namespace launcher
