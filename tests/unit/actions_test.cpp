#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "fake_port.h"
#include "frame_text.h"
#include "launcher/launcher.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/modes.h"

namespace launcher {
namespace {

using testing_support::FakePort;

// The keys for the title screen, then the menu keys, then "x" to leave.
std::string Menu(const std::string& keys) { return "t" + keys + "x"; }

// The launcher run as the program's entry runs it, up to its exit status.
class LauncherRun {
public:
    explicit LauncherRun(FakePort& port) : port_(port) {}

    int Run(const std::string& keys) {
        port_.Type(keys);
        return console_.Run([&] { launcher_.LauncherMain(); });
    }

    // Does a row of the screen begin with the text?
    bool Shows(const std::string& text) const {
        const terminal::Frame& frame = console_.ScreenModel().CurrentFrame();
        for (int row = 1; row <= terminal::kRows; ++row)
            if (testing_support::RowText(frame, row).starts_with(text)) return true;
        return false;
    }

private:
    FakePort& port_;
    console::Console console_{port_};
    Launcher launcher_{console_};
};

// Each tool's call: the program, then its arguments.
using Call = std::vector<std::string>;

std::vector<Call> Calls(const FakePort& port) {
    std::vector<Call> calls;
    for (const auto& run : port.runs) {
        calls.push_back({run.program});
        calls.back().insert(calls.back().end(), run.arguments.begin(), run.arguments.end());
    }
    return calls;
}

// ---- The command lines ----

struct CommandCase {
    const char* name;
    std::string keys;  // after the title screen's key, before "x"
    std::vector<Call> calls;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, RunsTheToolsCommandLine) {
    FakePort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu(GetParam().keys)), 0);
    EXPECT_EQ(Calls(port), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, CommandLineTest,
    testing::Values(CommandCase{"EditApplication", "1PAYROLL\r ", {{"obedit", "PAYROLL.OBA"}}},
                    CommandCase{"CompileApplication", "2PAYROLL\r ", {{"compile", "PAYROLL"}}},
                    CommandCase{"CreateMdfFile", "3 ", {{"obcmdf"}}},
                    CommandCase{"ConvertToDll", "4INVOICE\rINVLIB\r ", {{"ob2dll", "INVOICE.obc", "INVLIB.DLL"}}},
                    CommandCase{"EditDatabase", "5CUSTOMER\r ", {{"obdb", "CUSTOMER"}}},
                    CommandCase{"EditMessageFile", "6ERRORS\r ", {{"obedit", "ERRORS.MSG"}}},
                    CommandCase{"ExtensionTypedStaysInFront", "1A.B\r ", {{"obedit", "A.B.OBA"}}},
                    CommandCase{"SmallLettersStaySmall", "1payroll\r ", {{"obedit", "payroll.OBA"}}},
                    CommandCase{
                        "ShellCharactersStayInTheName", "1a b;$(rm x)`y`\r ", {{"obedit", "a b;$(rm x)`y`.OBA"}}},
                    CommandCase{"QuoteInAName", "2it's\r ", {{"compile", "it's"}}},
                    CommandCase{"BlanksInBothNames", "4my prog\rmy lib\r ", {{"ob2dll", "my prog.obc", "my lib.DLL"}}},
                    CommandCase{"Cp437Name", "5caf\xC3\xA9\r ", {{"obdb", "caf\x82"}}},
                    CommandCase{"LeadingDashIsNeverAnOption", "5-rf\r ", {{"obdb", "./-rf"}}},
                    CommandCase{"LeadingDashesBeforeTheExtension", "1--help\r ", {{"obedit", "./--help.OBA"}}},
                    CommandCase{"LeadingDashInEitherName", "4-a\r-b\r ", {{"ob2dll", "./-a.obc", "./-b.DLL"}}},
                    CommandCase{"InnerDashStays", "2a-b\r ", {{"compile", "a-b"}}},
                    CommandCase{"LeadingPlusIsNeverACommand", "1+5\r ", {{"obedit", "./+5.OBA"}}},
                    CommandCase{"LeadingPlusInEitherName", "4+a\r+b\r ", {{"ob2dll", "./+a.obc", "./+b.DLL"}}},
                    CommandCase{"InnerPlusStays", "5a+b\r ", {{"obdb", "a+b"}}},
                    CommandCase{"EmptyNameRunsNothing", "1\r", {}}, CommandCase{"EmptyNameUnderKeyTwo", "2\r", {}},
                    CommandCase{"EmptyNameUnderKeyFive", "5\r", {}}, CommandCase{"EmptyNameUnderKeySix", "6\r", {}},
                    CommandCase{"EmptyFirstNameUnderKeyFour", "4\r", {}},
                    CommandCase{"EmptySecondNameUnderKeyFour", "4INVOICE\r\r", {}},
                    CommandCase{"OtherKeysSelectNothing", "q0!7\x1b[A3 ", {{"obcmdf"}}},
                    CommandCase{"OneActionAfterAnother",
                                "q1A\r 3 2\r4B\rC\r ",
                                {{"obedit", "A.OBA"}, {"obcmdf"}, {"ob2dll", "B.obc", "C.DLL"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first button clicked at row and column, as terminals report it in
// SGR's form: the press, then the release.
std::string Click(int row, int column) {
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

const std::string kInsert = "\x1b[2~";

INSTANTIATE_TEST_SUITE_P(
    Clicks, CommandLineTest,
    testing::Values(
        CommandCase{"OnAnItemsRowThenAtThePause", Click(10, 40) + Click(1, 1), {{"obcmdf"}}},
        CommandCase{
            "AtEitherEndOfTheRowInsideThePanel", Click(10, 16) + " " + Click(10, 64) + " ", {{"obcmdf"}, {"obcmdf"}}},
        CommandCase{
            "OnEachItem",
            Click(8, 20) + "A\r " + Click(9, 20) + "B\r " + Click(11, 20) + "C\rD\r " + Click(12, 20) + "E\r " +
                Click(13, 20) + "F\r ",
            {{"obedit", "A.OBA"}, {"compile", "B"}, {"ob2dll", "C.obc", "D.DLL"}, {"obdb", "E"}, {"obedit", "F.MSG"}}},
        CommandCase{
            "OffTheItems",
            Click(10, 15) + Click(10, 65) + Click(14, 40) + Click(7, 40) + Click(16, 40) + Click(2, 40) + Click(8, 81),
            {}},
        CommandCase{"OtherButtonsTheWheelAPressAndMotion",
                    "\x1b[<2;40;10M\x1b[<2;40;10m\x1b[<1;40;10M\x1b[<1;40;10m\x1b[<64;40;10M\x1b[<65;40;10M"
                    "\x1b[<0;40;10M\x1b[<32;40;10M",
                    {}},
        CommandCase{"InANameMovesTheCursorAndEndsInsertMode",
                    "1" + kInsert + "ABCD" + Click(21, 18) + "x\r ",
                    {{"obedit", "AxCD.OBA"}}},
        CommandCase{
            "BeforeOrPastTheName", "1AB" + Click(21, 10) + "Z" + Click(21, 70) + "C\r ", {{"obedit", "ZBC.OBA"}}},
        CommandCase{
            "OffTheInputRow", "1AB" + Click(20, 18) + Click(8, 40) + Click(22, 17) + "C\r ", {{"obedit", "ABC.OBA"}}},
        CommandCase{"InTheSecondName", "4A\rBCD" + Click(21, 12) + "Z\r ", {{"ob2dll", "A.obc", "ZCD.DLL"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActionsTest, AClickOnTheTitleScreenOpensTheMenuAndOneOnExitEnds) {
    FakePort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Click(5, 5) + "3 " + Click(15, 30) + "3"), 0);
    EXPECT_EQ(Calls(port), std::vector<Call>{{"obcmdf"}});
}

TEST(ActionsTest, WithNoMouseAClickIsNothing) {
    FakePort port;
    port.mouse = false;
    LauncherRun program(port);
    EXPECT_EQ(program.Run("t" + Click(10, 40) + "1AB" + Click(21, 17) + "C\r x"), 0);
    const std::vector<Call> calls = {{"obedit", "ABC.OBA"}};
    EXPECT_EQ(Calls(port), calls);
}

TEST(ActionsTest, XOnTheTitleScreenOnlyOpensTheMenu) {
    FakePort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run("X3 x"), 0);
    EXPECT_EQ(Calls(port), std::vector<Call>{{"obcmdf"}});
}

// Types keys while the tool runs, as a user would.
class TypingDuringRun : public FakePort {
public:
    terminal::RunResult RunCommand(const std::string& program, const std::vector<std::string>& arguments) override {
        output_before_run = output;
        if (!typed_during_run.empty()) Type(std::exchange(typed_during_run, ""));
        return FakeTerminal::RunCommand(program, arguments);
    }

    std::string typed_during_run;
    std::string output_before_run;
};

TEST(ActionsTest, KeysTypedWhileTheToolRunsAreReadAfterIt) {
    TypingDuringRun port;
    port.BeTheTerminal();
    // A report nobody asked for comes among them.
    port.typed_during_run = " \x1b[7;9R1A\r x";
    LauncherRun program(port);
    EXPECT_EQ(program.Run("t3"), 0);
    EXPECT_EQ(Calls(port), (std::vector<Call>{{"obcmdf"}, {"obedit", "A.OBA"}}));
    // The tool started with the cleared screen on the terminal and the cursor shown.
    EXPECT_NE(port.output_before_run.find("\x1b[?25h"), std::string::npos);
}

TEST(ActionsTest, TheToolStartsInTheColoursOfTheClear) {
    struct Case {
        const char* keys;
        const char* colours;
    };
    // Key 3 clears in the menu's last colours, dark grey on black; the others in white on black.
    for (const Case& c : {Case{"t3", "\x1b[90m"}, Case{"t1A\r", "\x1b[97m"}, Case{"t2A\r", "\x1b[97m"},
                          Case{"t5A\r", "\x1b[97m"}, Case{"t4A\rB\r", "\x1b[97m"}}) {
        SCOPED_TRACE(c.keys);
        TypingDuringRun port;
        port.BeTheTerminal();
        port.typed_during_run = " x";
        LauncherRun program(port);
        EXPECT_EQ(program.Run(c.keys), 0);
        EXPECT_TRUE(port.output_before_run.ends_with(c.colours)) << port.output_before_run;
    }
}

TEST(ActionsTest, WhatTheToolLeftSwitchedOnIsPutBackBeforeThePauseWithNoQuestion) {
    // A question now would have its answer read by whatever the tool left reading the terminal.
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive ? "on the console" : "keys from elsewhere");
        TypingDuringRun port;
        if (interactive) port.BeTheTerminal();
        port.typed_during_run = " x";
        LauncherRun program(port);
        EXPECT_EQ(program.Run("t3"), 0);
        const std::string after_run = port.output.substr(port.output_before_run.size());
        const auto modes = after_run.find(terminal::vt::kModesAfterCommand);
        const auto pause = after_run.find("Press any key to continue...");
        ASSERT_NE(modes, std::string::npos);
        EXPECT_LT(modes, pause);
        EXPECT_EQ(after_run.find(terminal::vt::KeyDecoder::kCursorPositionQuestion), std::string::npos);
    }
}

// ---- The length limit ----

struct LimitCase {
    const char* name;
    char key;
    std::size_t first, second;  // name lengths; second only for key 4
    bool runs;
    bool dashed = false;  // the names begin with "-", which reaches the tool after "./"
};

std::string TypedName(std::size_t length, char fill, bool dashed) {
    std::string name(length, fill);
    if (dashed) name[0] = '-';
    return name;
}

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, LongerThan124CharactersIsAFailure) {
    const LimitCase& c = GetParam();
    std::string keys = std::string(1, c.key) + TypedName(c.first, 'N', c.dashed) + "\r";
    if (c.key == '4') keys += TypedName(c.second, 'D', c.dashed) + "\r";
    FakePort port;
    LauncherRun program(port);
    const int status = program.Run(Menu(keys + " "));
    EXPECT_EQ(port.runs.size(), c.runs ? 1u : 0u);
    EXPECT_EQ(status, c.runs ? 0 : 1);
    EXPECT_EQ(program.Shows("Illegal function call in module OBMENU   at address "), !c.runs);
    EXPECT_EQ(port.complaints,
              c.runs ? std::vector<std::string>{}
                     : std::vector<std::string>{"obmenu: the command line is longer than 124 characters"});
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LimitTest,
    testing::Values(LimitCase{"Key1Runs113", '1', 113, 0, true}, LimitCase{"Key1Fails114", '1', 114, 0, false},
                    LimitCase{"Key6Runs113", '6', 113, 0, true}, LimitCase{"Key6Fails114", '6', 114, 0, false},
                    LimitCase{"Key2Runs116", '2', 116, 0, true}, LimitCase{"Key2Fails117", '2', 117, 0, false},
                    LimitCase{"Key5Runs119", '5', 119, 0, true}, LimitCase{"Key5Fails120", '5', 120, 0, false},
                    LimitCase{"Key4Runs54And54", '4', 54, 54, true}, LimitCase{"Key4Fails54And55", '4', 54, 55, false},
                    LimitCase{"Key4Runs100And8", '4', 100, 8, true}, LimitCase{"Key4Fails100And9", '4', 100, 9, false},
                    LimitCase{"Key1Runs113Dashed", '1', 113, 0, true, true},
                    LimitCase{"Key1Fails114Dashed", '1', 114, 0, false, true},
                    LimitCase{"Key4Runs54And54Dashed", '4', 54, 54, true, true},
                    LimitCase{"Key4Fails54And55Dashed", '4', 54, 55, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActionsTest, TheLimitIsOnTheCommandLineNotOnItsQuotedForm) {
    FakePort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu("1" + std::string(113, '\'') + "\r ")), 0);
    EXPECT_EQ(Calls(port), (std::vector<Call>{{"obedit", std::string(113, '\'') + ".OBA"}}));
}

// ---- The interpreter that cannot start ----

struct StartCase {
    terminal::RunResult run;
    std::string message;
    std::string complaint;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.message << ", " << c.complaint; }

// Notes for each complaint whether the terminal had been given back before it.
class ComplaintOrder : public FakePort {
public:
    void Complain(std::string_view line) override {
        given_back_first.push_back(modes_restored);
        FakePort::Complain(line);
    }

    std::vector<bool> given_back_first;
};

class CannotStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(CannotStartTest, EndsWithTheFailureReportAndSaysWhyOnceTheTerminalIsGivenBack) {
    ComplaintOrder port;
    port.run_result = GetParam().run;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu("1A\r ")), 1);
    EXPECT_EQ(port.runs.size(), 1u);
    EXPECT_TRUE(program.Shows(GetParam().message + " in module OBMENU   at address "));
    EXPECT_FALSE(program.Shows("cannot start"));
    EXPECT_FALSE(program.Shows("Press any key to continue..."));
    EXPECT_TRUE(port.modes_restored);
    EXPECT_EQ(port.complaints, std::vector<std::string>{"obmenu: " + GetParam().complaint});
    EXPECT_EQ(port.given_back_first, std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CannotStartTest,
    testing::Values(StartCase{{terminal::RunStatus::CannotStart, "bash", "No such file or directory"},
                              "Illegal function call",
                              "cannot start the command interpreter \"bash\": No such file or directory"},
                    StartCase{{terminal::RunStatus::NoMemory, "/bin/sh", "Cannot allocate memory"},
                              "Out of memory",
                              "cannot start the command interpreter \"/bin/sh\": Cannot allocate memory"},
                    StartCase{{terminal::RunStatus::CannotStart},
                              "Illegal function call",
                              "cannot start the command interpreter"}));

TEST(ActionsTest, CtrlCInANamePromptEndsWithBreak) {
    FakePort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu("2AB\x03")), 130);
    EXPECT_TRUE(port.runs.empty());
}

TEST(ActionsTest, AfterBreakAClickAnywhereIsTheKeyThatEndsIt) {
    // The prompt stands over the menu, whose items had their places; the
    // report takes any click. Break and the report each throw away what was
    // typed ahead, up to a pause in the typing.
    FakePort port;
    port.BeTheTerminal();
    for (const std::string& chunk :
         {std::string("t2AB"), std::string(), std::string("\x03"), std::string(), std::string()})
        port.Type(chunk);
    port.Type(Click(14, 40));
    port.Type("z");
    LauncherRun program(port);
    EXPECT_EQ(program.Run(""), 130);
    EXPECT_EQ(port.input.size(), 2u) << "the click was not the key";
}

}  // namespace
}  // namespace launcher
