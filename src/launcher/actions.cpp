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

// Steps 1-3 of the one-name actions; the name is empty when abandoned.
void Launcher::AskForName(const std::string& prompt, int prompt_column) {
    console_.SetColor(14, 0);
    box_spec = kNarrowBox;
    DrawBox();
    console_.MoveCursor(20, prompt_column);
    console_.WriteLine(prompt);
    console_.MoveCursor(21, 17);
    console_.SetColor(15, 0);
    name_ = console_.ReadLine();
}

void Launcher::RunTool() {
    console_.ClearScreen();
    console_.RunCommand(command_line_);
    PauseForKey();
}

void Launcher::EditApplication() {
    AskForName(" Enter the program to edit (Without extension) ", 17);
    if (name_.empty()) return;
    command_line_ = {"obedit", {name_ + ".OBA"}};
    RunTool();
}

void Launcher::CompileApplication() {
    AskForName(" Enter the program to compile(Without extension) ", 16);
    if (name_.empty()) return;
    command_line_ = {"compile", {name_}};
    RunTool();
}

void Launcher::CreateMdfFile() {
    command_line_ = {"obcmdf", {}};
    RunTool();
}

void Launcher::ConvertToDll() {
    console_.SetColor(14, 0);
    box_spec = kWideBox;
    DrawBox();
    console_.MoveCursor(20, 14);
    console_.WriteLine(kFirstDllPrompt);
    console_.MoveCursor(21, 12);
    console_.SetColor(15, 0);
    name_ = console_.ReadLine();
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
    AskForName(" Enter the database to edit  (Without extension) ", 16);
    if (name_.empty()) return;
    command_line_ = {"obdb", {name_}};
    RunTool();
}

void Launcher::EditMessageFile() {
    AskForName(" Enter the .MSG file to edit (Without extension) ", 16);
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
