// The six actions: ask for names in a prompt box, run the tool, pause.
#include <string>

#include "launcher/launcher.h"

namespace launcher {

namespace {

const std::string kNarrowBox = "201522652 ";
const std::string kWideBox = "201022702 ";
const std::string kFirstDllPrompt = " Enter the compiled program name (Without extension) ";
const std::string kSecondDllPrompt = " Enter the name of the DLL to make (Without extension) ";
const std::string kWipe(21, ' ');

}  // namespace

// The prompt box and the first name; the name is empty when abandoned.
void Launcher::AskForName(const std::string& box, const std::string& prompt, int prompt_column, int input_column) {
    console_.SetColor(14, 0);
    box_spec = box;
    DrawBox();
    console_.MoveCursor(20, prompt_column);
    console_.WriteLine(prompt);
    console_.MoveCursor(21, input_column);
    console_.SetColor(15, 0);
    name_ = console_.ReadLine();
}

void Launcher::RunTool() {
    console_.ClearScreen();
    console_.RunCommand(command_line_);
    PauseForKey();
}

void Launcher::EditApplication() {
    AskForName(kNarrowBox, " Enter the program to edit (Without extension) ", 17, 17);
    if (name_.empty()) return;
    command_line_ = {"obedit", {name_ + ".OBA"}};
    RunTool();
}

void Launcher::CompileApplication() {
    AskForName(kNarrowBox, " Enter the program to compile(Without extension) ", 16, 17);
    if (name_.empty()) return;
    command_line_ = {"compile", {name_}};
    RunTool();
}

void Launcher::CreateMdfFile() {
    command_line_ = {"obcmdf", {}};
    RunTool();
}

void Launcher::ConvertToDll() {
    AskForName(kWideBox, kFirstDllPrompt, 14, 12);
    if (name_.empty()) return;
    console_.MoveCursor(21, 12);
    console_.WriteLine(kWipe);
    console_.MoveCursor(20, 13);
    console_.SetColor(14, 0);
    console_.WriteLine(kSecondDllPrompt);
    console_.MoveCursor(21, 12);
    console_.SetColor(15, 0);
    second_name_ = console_.ReadLine();
    if (second_name_.empty()) return;
    command_line_ = {"ob2dll", {name_ + ".obc", second_name_ + ".DLL"}};
    RunTool();
}

void Launcher::EditDatabase() {
    AskForName(kNarrowBox, " Enter the database to edit  (Without extension) ", 16, 17);
    if (name_.empty()) return;
    command_line_ = {"obdb", {name_}};
    RunTool();
}

void Launcher::EditMessageFile() {
    AskForName(kNarrowBox, " Enter the .MSG file to edit (Without extension) ", 16, 17);
    if (name_.empty()) return;
    command_line_ = {"obedit", {name_ + ".MSG"}};
    RunTool();
}

void Launcher::PauseForKey() {
    console_.MoveCursor(23, 1);
    console_.SetColor(7, 0);
    console_.WriteLine("Press any key to continue...");
    console_.ReadKey();
}

}  // namespace launcher
