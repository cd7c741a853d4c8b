// The six actions: ask for names in a prompt box, run the tool, pause.
#include <string>

#include "launcher/launcher.h"

namespace launcher {

// What sets the one-name actions apart. The tool gets the typed name with the extension appended
// as its only argument; an empty extension passes the name as typed.
struct NameAction {
    std::string_view prompt;  // at row 20
    int prompt_column;
    const char* tool;
    std::string_view extension;
};

namespace {

const std::string kNarrowBox = "201522652 ";
const std::string kWideBox = "201022702 ";
const std::string kFirstDllPrompt = " Enter the compiled program name (Without extension) ";
const std::string kSecondDllPrompt = " Enter the name of the DLL to make (Without extension) ";
const std::string kWipe(21, ' ');

// Actions 1, 2, 5 and 6 ask for one name in the narrow box.
constexpr NameAction kEditApplication = {" Enter the program to edit (Without extension) ", 17, "obedit", ".OBA"};
constexpr NameAction kCompileApplication = {" Enter the program to compile(Without extension) ", 16, "compile", ""};
constexpr NameAction kEditDatabase = {" Enter the database to edit  (Without extension) ", 16, "obdb", ""};
constexpr NameAction kEditMessageFile = {" Enter the .MSG file to edit (Without extension) ", 16, "obedit", ".MSG"};

}  // namespace

// The prompt box and the first name; the name is empty when abandoned.
void Launcher::AskForName(const std::string& box, std::string_view prompt, int prompt_column, int input_column) {
    console_.SetColor(14, 0);
    DrawBox(box);
    WriteLineAt(20, prompt_column, prompt);
    console_.MoveCursor(21, input_column);
    // Changed only after the box and prompt are drawn, so the typed name gets a colour of its own.
    console_.SetColor(15, 0);
    name_ = console_.ReadLine();
}

void Launcher::RunTool() {
    // The caller must have filled command_line_ already. The screen is cleared before the tool
    // starts, and the pause afterwards holds the menu back until a key is pressed.
    console_.ClearScreen();
    console_.RunCommand(command_line_);
    PauseForKey();
}

// One name in the narrow box, then the tool.
void Launcher::RunToolOnName(const NameAction& action) {
    AskForName(kNarrowBox, action.prompt, action.prompt_column, 17);
    // Leaves before command_line_ is touched, so an abandoned prompt runs nothing.
    if (name_.empty()) return;
    // With the name "menu", kEditApplication runs obedit on "menu.OBA", while kCompileApplication
    // passes plain "menu" to compile.
    command_line_ = {action.tool, {name_ + std::string(action.extension)}};
    RunTool();
}

void Launcher::EditApplication() { RunToolOnName(kEditApplication); }
void Launcher::CompileApplication() { RunToolOnName(kCompileApplication); }
void Launcher::EditDatabase() { RunToolOnName(kEditDatabase); }
void Launcher::EditMessageFile() { RunToolOnName(kEditMessageFile); }

void Launcher::CreateMdfFile() {
    command_line_ = {"obcmdf", {}};
    RunTool();
}

void Launcher::ConvertToDll() {
    AskForName(kWideBox, kFirstDllPrompt, 14, 12);
    if (name_.empty()) return;
    // The box stays up for the second question, so the input row is blanked before the cursor
    // returns to it.
    WriteLineAt(21, 12, kWipe);
    console_.SetColor(14, 0);
    // Written over the first prompt and covering it on both sides: 55 characters from column 13
    // against 53 from column 14.
    WriteLineAt(20, 13, kSecondDllPrompt);
    console_.MoveCursor(21, 12);
    console_.SetColor(15, 0);
    second_name_ = console_.ReadLine();
    // An empty second name abandons the whole action, although the first was given.
    if (second_name_.empty()) return;
    // The order of the arguments matters: the compiled program comes first, then the DLL to make,
    // as in "menu.obc" and "app.DLL".
    command_line_ = {"ob2dll", {name_ + ".obc", second_name_ + ".DLL"}};
    RunTool();
}

void Launcher::PauseForKey() {
    console_.SetColor(7, 0);
    WriteLineAt(23, 1, "Press any key to continue...");
    console_.ReadKey();
}

}  // namespace launcher
