/*
 * Drives the launcher with scripted keys and clicks, then checks which tools it ran, with which
 * arguments, what stood on the screen and how it ended. A test queues its input in a ScriptedPort,
 * LauncherRun builds a console and a launcher on that port and runs them to an exit status, and
 * the port's record of runs, frames and complaints is compared with what is expected. Input has to
 * be queued before Run, or by the port's while_running hook when it should arrive during a tool.
 * The larger sets of cases are tables of parameters, each row with a fresh port.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "frame_text.h"
#include "launcher/launcher.h"
#include "scripted_port.h"

namespace launcher {
namespace {

using testing_support::Keys;
using testing_support::ScriptedPort;
using Complaint = ScriptedPort::Complaint;

// An arrow key has no character to type, so it is joined to the typed text as an event.
const Keys kUp = terminal::KeyEvent::Key(terminal::KeyCode::Up);

// The keys for the title screen, then the menu keys, then "x" to leave.
Keys Menu(const Keys& keys) { return "t" + keys + "x"; }

// The launcher run as the program's entry runs it, up to its exit status.
class LauncherRun {
public:
    // The port is kept by reference and must outlive this object; tests declare it first for that
    // reason.
    explicit LauncherRun(ScriptedPort& port) : port_(port) {}

    // Queues the keys, then runs the launcher inside the console's Run, whose result is the exit
    // status. Empty keys add nothing, for a test that has queued its input on the port itself.
    int Run(const Keys& keys) {
        port_.Type(keys);
        return console_.Run([&] { launcher_.LauncherMain(); });
    }

    // Does a row of the screen begin with the text?
    bool Shows(const std::string& text) const {
        // This is the console's own model of the screen, so it can still be read after Run has
        // returned.
        const terminal::Frame& frame = console_.ScreenModel().CurrentFrame();
        // Rows count from 1, so the last one is kRows itself.
        for (int row = 1; row <= terminal::kRows; ++row)
            if (testing_support::RowText(frame, row).starts_with(text)) return true;
        return false;
    }

private:
    // Members are built in the order they are declared: the console needs the port and the
    // launcher needs the console, so this order must stay.
    ScriptedPort& port_;
    console::Console console_{port_};
    Launcher launcher_{console_};
};

// Each tool's call: the program, then its arguments.
using Call = std::vector<std::string>;

// Flattens each recorded run to one list, in the order the tools ran. Arguments stay separate
// elements, so a name with a blank that was split in two would not compare equal.
std::vector<Call> Calls(const ScriptedPort& port) {
    std::vector<Call> calls;
    for (const auto& run : port.runs) {
        calls.push_back({run.program});
        calls.back().insert(calls.back().end(), run.arguments.begin(), run.arguments.end());
    }
    return calls;
}

// ---- The command lines ----

struct CommandCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    Keys keys;  // after the title screen's key, before "x"
    // Empty when the keys should run no tool at all.
    std::vector<Call> calls;
};

// GoogleTest finds this by argument lookup and prints the name in place of the whole struct.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

// Comparing the whole list also catches a tool that ran once too often. Status 0 shows that the
// final "x" reached the menu and was not swallowed by a prompt or a pause.
TEST_P(CommandLineTest, RunsTheToolsCommandLine) {
    ScriptedPort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu(GetParam().keys)), 0);
    EXPECT_EQ(Calls(port), GetParam().calls);
}

// In "1PAYROLL\r " the 1 picks the item, Enter ends the name and the blank answers the pause after
// the tool. Key 4 asks for two names, so it has two Enters, and key 3 asks for none. Rows with an
// empty name have no blank, because no tool runs and no pause follows. Names are expected at the
// port just as typed, with only the extension added: no quoting, no change of case and nothing put
// before a leading dash or plus.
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
                    CommandCase{"Cp437Name", "5caf\x82\r ", {{"obdb", "caf\x82"}}},
                    CommandCase{"LeadingDashGoesToThePortAsTyped", "5-rf\r ", {{"obdb", "-rf"}}},
                    CommandCase{"LeadingDashesBeforeTheExtension", "1--help\r ", {{"obedit", "--help.OBA"}}},
                    CommandCase{"LeadingDashInEitherName", "4-a\r-b\r ", {{"ob2dll", "-a.obc", "-b.DLL"}}},
                    CommandCase{"InnerDashStays", "2a-b\r ", {{"compile", "a-b"}}},
                    CommandCase{"LeadingPlusGoesToThePortAsTyped", "1+5\r ", {{"obedit", "+5.OBA"}}},
                    CommandCase{"LeadingPlusInEitherName", "4+a\r+b\r ", {{"ob2dll", "+a.obc", "+b.DLL"}}},
                    CommandCase{"InnerPlusStays", "5a+b\r ", {{"obdb", "a+b"}}},
                    CommandCase{"EmptyNameRunsNothing", "1\r", {}}, CommandCase{"EmptyNameUnderKeyTwo", "2\r", {}},
                    CommandCase{"EmptyNameUnderKeyFive", "5\r", {}}, CommandCase{"EmptyNameUnderKeySix", "6\r", {}},
                    CommandCase{"EmptyFirstNameUnderKeyFour", "4\r", {}},
                    CommandCase{"EmptySecondNameUnderKeyFour", "4INVOICE\r\r", {}},
                    CommandCase{"OtherKeysSelectNothing", "q0!7" + kUp + "3 ", {{"obcmdf"}}},
                    CommandCase{"OneActionAfterAnother",
                                "q1A\r 3 2\r4B\rC\r ",
                                {{"obedit", "A.OBA"}, {"obcmdf"}, {"ob2dll", "B.obc", "C.DLL"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first button clicked at row and column of the picture.
Keys Click(int row, int column) { return terminal::KeyEvent::Click(row, column); }
// Pressed at one cell of the picture and released at another.
Keys Drag(int from_row, int from_column, int row, int column) {
    // The first pair is where the button goes down, the second where it comes up.
    return terminal::KeyEvent::Click(from_row, from_column, row, column);
}

// Switches the name prompt to insert mode, which the click tests then expect a click to end.
const Keys kInsert = terminal::KeyEvent::Key(terminal::KeyCode::Insert);

// Items 1 to 6 lie on rows 8 to 13, and columns 16 to 64 of a row count, which is the panel
// without its borders. A drag picks an item only if it starts and ends on that item's row within
// those columns; at the pause a click or drag anywhere will do. Under key 1 the name starts at row
// 21, column 17, so a click at column 18 puts the cursor on the B of ABCD, and x then replaces it,
// giving AxCD. A release past the end puts the cursor after the last character. The second name of
// key 4 starts at column 12.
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
        CommandCase{"InANameMovesTheCursorAndEndsInsertMode",
                    "1" + kInsert + "ABCD" + Click(21, 18) + "x\r ",
                    {{"obedit", "AxCD.OBA"}}},
        CommandCase{"BeforeOrPastTheName",
                    "1AB" + Click(21, 18) + Click(21, 16) + Click(21, 10) + "Z" + Click(21, 70) + "C\r ",
                    {{"obedit", "AZC.OBA"}}},
        CommandCase{
            "OffTheInputRow", "1AB" + Click(20, 18) + Click(8, 40) + Click(22, 17) + "C\r ", {{"obedit", "ABC.OBA"}}},
        CommandCase{"InTheSecondName", "4A\rBCD" + Click(21, 12) + "Z\r ", {{"ob2dll", "A.obc", "ZCD.DLL"}}},
        CommandCase{"DraggedFromOneItemToAnotherOrOffThem",
                    Drag(8, 20, 12, 20) + Drag(10, 40, 15, 40) + Drag(15, 30, 14, 30) + Drag(10, 15, 10, 40) +
                        Drag(10, 40, 10, 65) + "3 ",
                    {{"obcmdf"}}},
        CommandCase{
            "DraggedAlongAnItemsRowThenAnywhereAtThePause", Drag(10, 16, 10, 64) + Drag(1, 1, 25, 80), {{"obcmdf"}}},
        CommandCase{"DraggedWithinTheNameTheCursorGoesWhereReleased",
                    "1ABCD" + Drag(21, 17, 21, 19) + "x" + Drag(21, 17, 21, 70) + "E\r ",
                    {{"obedit", "ABxDE.OBA"}}},
        CommandCase{"DraggedOnToOrOffTheName",
                    "1ABCD" + Drag(21, 18, 20, 18) + Drag(20, 18, 21, 18) + Drag(21, 16, 21, 18) +
                        Drag(21, 18, 22, 18) + "E\r ",
                    {{"obedit", "ABCDE.OBA"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The drag on the title screen counts as its key wherever it starts and ends. The last "3" is
// there to catch a menu that stays open after the click on row 15: it would run a second tool.
TEST(ActionsTest, AClickOnTheTitleScreenOpensTheMenuAndOneOnExitEnds) {
    ScriptedPort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Drag(5, 5, 20, 70) + "3 " + Click(15, 30) + "3"), 0);
    EXPECT_EQ(Calls(port), std::vector<Call>{{"obcmdf"}});
}

// If X left the program from the title screen, the 3 after it would run nothing.
TEST(ActionsTest, XOnTheTitleScreenOnlyOpensTheMenu) {
    ScriptedPort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run("X3 x"), 0);
    EXPECT_EQ(Calls(port), std::vector<Call>{{"obcmdf"}});
}

// Keys typed while the tool runs, as a user would.
void TypeDuringTheRun(ScriptedPort& port, const Keys& keys) {
    // The hook runs after this function has returned, so it takes its own copy of the keys, which
    // may be a temporary; the port is held by reference.
    port.while_running = [&port, keys] {
        port.Pause();
        port.Type(keys);
    };
}

// Of the keys typed during the first tool, the blank ends its pause, 1A and Enter run the second
// tool, the next blank ends that pause and x leaves.
TEST(ActionsTest, KeysTypedWhileTheToolRunsAreReadAfterIt) {
    ScriptedPort port;
    TypeDuringTheRun(port, " 1A\r x");
    LauncherRun program(port);
    EXPECT_EQ(program.Run("t3"), 0);
    EXPECT_EQ(Calls(port), (std::vector<Call>{{"obcmdf"}, {"obedit", "A.OBA"}}));
    // The tool started with the cleared screen on the terminal and the cursor shown.
    const terminal::Frame& over = port.runs[0].over;
    // The frame recorded at the start of the run must be blank on every row, with nothing of the
    // menu left.
    for (int row = 1; row <= terminal::kRows; ++row)
        EXPECT_EQ(testing_support::RowText(over, row), std::string(80, ' '));
    // Blank text alone does not show that the clear reached each cell; the painted bits do.
    EXPECT_TRUE(over.painted.all());
    EXPECT_TRUE(over.cursor_visible);
    EXPECT_EQ(over.cursor_row, 1);
    EXPECT_EQ(over.cursor_column, 1);
}

// An attribute holds the background in its high four bits and the foreground in its low four, so
// 0x08 is colour 8 on 0 and 0x0F is colour 15 on 0.
TEST(ActionsTest, TheToolStartsInTheColoursOfTheClear) {
    struct Case {
        const char* keys;
        std::uint8_t colours;
    };
    // Key 3 clears in the menu's last colours, dark grey on black; the others in white on black.
    for (const Case& c :
         {Case{"t3", 0x08}, Case{"t1A\r", 0x0F}, Case{"t2A\r", 0x0F}, Case{"t5A\r", 0x0F}, Case{"t4A\rB\r", 0x0F}}) {
        // Names the failing keys, since all the cases share one test.
        SCOPED_TRACE(testing::PrintToString(c.keys));
        ScriptedPort port;
        TypeDuringTheRun(port, " x");
        LauncherRun program(port);
        // The keys bring their own "t", and the hook types the blank and the "x", so Menu is not
        // used here.
        EXPECT_EQ(program.Run(c.keys), 0);
        // Stops here when no run was recorded, because the lines below index the first one.
        ASSERT_EQ(port.runs.size(), 1u);
        EXPECT_EQ(port.runs[0].over.cleared_in, c.colours);
        EXPECT_EQ(port.runs[0].over.at(12, 40), (terminal::Cell{' ', c.colours}));
    }
}

// shown_before is the number of frames shown up to the start of the tool, so as an index it gives
// the first frame shown afterwards. The size is checked before that index is used.
TEST(ActionsTest, AfterTheToolThePauseStandsOverWhatItLeft) {
    ScriptedPort port;
    TypeDuringTheRun(port, " x");
    LauncherRun program(port);
    EXPECT_EQ(program.Run("t3"), 0);
    ASSERT_EQ(port.runs.size(), 1u);
    ASSERT_GT(port.shown.size(), port.runs[0].shown_before);
    const terminal::Frame& pause = port.shown[port.runs[0].shown_before].frame;
    // The prompt is 28 characters long; the 29th compared is the blank after it, which shows that
    // the text ends there.
    EXPECT_EQ(testing_support::RowText(pause, 23).substr(0, 29), "Press any key to continue... ");
    // What the tool wrote stays: nothing else is painted over it.
    EXPECT_EQ(pause.painted.count(), 28u);
    // The blank and the "x" were both read, so the pause took one key and no more.
    EXPECT_TRUE(port.KeysLeft().empty());
}

// ---- Where the tool left the cursor ----

TEST(ActionsTest, AfterTheToolTheCursorStandsWhereItLeftItOnTheScreen) {
    // The second case lies outside the screen: row 30, column 95 is brought back to the last cell,
    // 25, 80.
    struct Case {
        std::optional<std::pair<int, int>> left_at;
        int row, column;
    };
    // Where the terminal cannot tell, the cursor stays where the program had it.
    for (const Case& c : {Case{{{7, 12}}, 7, 12}, Case{{{30, 95}}, 25, 80}, Case{std::nullopt, 3, 4}}) {
        ScriptedPort port;
        port.cursor_after_run = c.left_at;
        console::Console console(port);
        // A place away from the top left corner and from the other cases' results, so that keeping
        // the cursor can be told from resetting it.
        console.MoveCursor(3, 4);
        console.RunCommand({"obcmdf", {}});
        EXPECT_EQ(console.ScreenModel().Row(), c.row);
        EXPECT_EQ(console.ScreenModel().Column(), c.column);
    }
}

// ---- The length limit ----

struct LimitCase {
    // The last part of the test's name, as in CommandCase.
    const char* name;
    char key;
    std::size_t first, second;  // name lengths; second only for key 4
    bool runs;
    bool dashed = false;  // the names begin with "-", which reaches the tool after "./"
};

// The dash replaces the first character, so the length stays as asked. A dashed name needs a
// length of at least 1.
std::string TypedName(std::size_t length, char fill, bool dashed) {
    std::string name(length, fill);
    if (dashed) name[0] = '-';
    return name;
}

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class LimitTest : public testing::TestWithParam<LimitCase> {};

// A line that is too long never reaches the port: no run is recorded, the status is 1, the screen
// shows the failure report and the reason goes out as a complaint. A line that fits leaves no
// complaint.
TEST_P(LimitTest, LongerThan124CharactersIsAFailure) {
    const LimitCase& c = GetParam();
    std::string keys = std::string(1, c.key) + TypedName(c.first, 'N', c.dashed) + "\r";
    // Only key 4 has a second prompt; for other keys the extra characters would be read as menu
    // keys.
    if (c.key == '4') keys += TypedName(c.second, 'D', c.dashed) + "\r";
    ScriptedPort port;
    LauncherRun program(port);
    const int status = program.Run(Menu(keys + " "));
    EXPECT_EQ(port.runs.size(), c.runs ? 1u : 0u);
    EXPECT_EQ(status, c.runs ? 0 : 1);
    EXPECT_EQ(program.Shows("Illegal function call in module OBMENU   at address "), !c.runs);
    EXPECT_EQ(port.complaints,
              c.runs ? std::vector<Complaint>{}
                     : std::vector<Complaint>{{"obmenu: the command line is longer than 124 characters"}});
}

// Each pair of rows stands on either side of 124. Key 1 gives "obedit " with 7, the name with 113
// and ".OBA" with 4, which is 124; key 2 gives 8 and 116, key 5 gives 5 and 119. Key 4 gives 7,
// 54, 4, a blank, 54 and 4, again 124, and 100 with 8 shows that the sum counts, not either name
// alone. The dashed rows have the same limits, so the "./" is not counted.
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

// Quoting for a shell would lengthen each of these 113 quote marks. Counted as typed, the line is
// 7 + 113 + 4 = 124 characters and still runs.
TEST(ActionsTest, TheLimitIsOnTheCommandLineNotOnItsQuotedForm) {
    ScriptedPort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu("1" + std::string(113, '\'') + "\r ")), 0);
    EXPECT_EQ(Calls(port), (std::vector<Call>{{"obedit", std::string(113, '\'') + ".OBA"}}));
}

// ---- The interpreter that cannot start ----

struct StartCase {
    // What the port reports for the run, then the text expected on the screen and the one expected
    // as a complaint.
    terminal::RunResult run;
    std::string message;
    std::string complaint;
};

// This table gives no names, so its tests are numbered; the printed texts tell which case failed.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.message << ", " << c.complaint; }

class CannotStartTest : public testing::TestWithParam<StartCase> {};

// The screen gets only the general message, while the reason goes to the port as a complaint. The
// attempt still counts as one recorded run, no pause follows it, and the terminal is released
// exactly once.
TEST_P(CannotStartTest, EndsWithTheFailureReportAndSaysWhyOnceTheTerminalIsGivenBack) {
    ScriptedPort port;
    port.run_result = GetParam().run;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu("1A\r ")), 1);
    EXPECT_EQ(port.runs.size(), 1u);
    EXPECT_TRUE(program.Shows(GetParam().message + " in module OBMENU   at address "));
    EXPECT_FALSE(program.Shows("cannot start"));
    EXPECT_FALSE(program.Shows("Press any key to continue..."));
    EXPECT_EQ(port.releases.size(), 1u);
    EXPECT_EQ(port.complaints, std::vector<Complaint>{{"obmenu: " + GetParam().complaint}});
}

// NoMemory gives "Out of memory", CannotStart gives "Illegal function call". The complaint is put
// together from what is known: the interpreter in quotes, the fourth field in brackets if there is
// one, then the reason after a colon. With none of them, the bare sentence remains, without a
// colon.
INSTANTIATE_TEST_SUITE_P(
    Statuses, CannotStartTest,
    testing::Values(StartCase{{terminal::RunStatus::CannotStart, "bash", "No such file or directory"},
                              "Illegal function call",
                              "cannot start the command interpreter \"bash\": No such file or directory"},
                    StartCase{{terminal::RunStatus::NoMemory, "/bin/sh", "Cannot allocate memory"},
                              "Out of memory",
                              "cannot start the command interpreter \"/bin/sh\": Cannot allocate memory"},
                    StartCase{{terminal::RunStatus::CannotStart, "bsh", "Is a directory", "COMSPEC"},
                              "Illegal function call",
                              "cannot start the command interpreter \"bsh\" (COMSPEC): Is a directory"},
                    StartCase{{terminal::RunStatus::CannotStart, "/bin/sh", "Permission denied", "default"},
                              "Illegal function call",
                              "cannot start the command interpreter \"/bin/sh\" (default): Permission denied"},
                    StartCase{{terminal::RunStatus::CannotStart},
                              "Illegal function call",
                              "cannot start the command interpreter"}));

// \x03 is Ctrl+C. The status 130 is 128 plus 2, the usual shell value for an interrupt, and the
// half typed name runs nothing.
TEST(ActionsTest, CtrlCInANamePromptEndsWithBreak) {
    ScriptedPort port;
    LauncherRun program(port);
    EXPECT_EQ(program.Run(Menu("2AB\x03")), 130);
    EXPECT_TRUE(port.runs.empty());
}

TEST(ActionsTest, AfterBreakAClickAnywhereIsTheKeyThatEndsIt) {
    // The prompt stands over the menu, whose items had their places; the
    // report takes any click. Break throws away what was typed ahead, up to
    // a pause in the typing.
    ScriptedPort port;
    // Set before anything is read, together with the pause below, so that the click counts as
    // typed after the break and is not thrown away with the keys before it.
    port.interactive = true;
    port.Type("t2AB\x03");
    port.Pause();
    port.Type(Click(14, 40) + "z");
    LauncherRun program(port);
    // Everything is queued already, so Run adds no keys.
    EXPECT_EQ(program.Run(""), 130);
    // The z must be left over: had the click been ignored, the z would have been taken as the key
    // instead.
    EXPECT_EQ(port.KeysLeft(), Keys("z").events) << "the click was the key";
}

}  // namespace
}  // namespace launcher
