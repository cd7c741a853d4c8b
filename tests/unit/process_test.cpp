/*
 * Ends programs through Console::Run against a fake port and checks what they leave behind: the
 * exit status, the rows of the screen, the bytes sent out and the restored modes. A test first
 * queues input and settings on the port, then runs a body that throws a Failure, ends the program
 * or is broken off. The port and the console's frame are the shared state, and both are read only
 * after Run has returned. Reads are queued beforehand because nothing can be typed while Run is at
 * work. The last part makes the port's writes fail and looks at status and complaints.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "fake_port.h"
#include "frame_text.h"

namespace console {
namespace {

using testing_support::RowText;

using terminal::Frame;

// An empty view passes too, since nothing in it is out of place; the caller therefore checks the
// length first.
bool UpperHex(std::string_view digits) {
    return digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// The address of a failure report line, or "" when the line is no such report.
std::string ReportedAddress(std::string_view line) {
    // The 52 characters include the blank at the end, so the address begins right after the prefix
    // is removed.
    constexpr std::string_view kText = "Illegal function call in module OBMENU   at address ";
    if (!line.starts_with(kText)) return "";
    line.remove_prefix(kText.size());
    // On a short line substr gives fewer than 9 characters instead of failing.
    const std::string_view address = line.substr(0, 9);
    // The size test comes first because address[4] needs it. A form such as 0A1B:002A passes, and
    // only the blanks that fill up the row may follow it.
    const bool well_formed = address.size() == 9 && address[4] == ':' && UpperHex(address.substr(0, 4)) &&
                             UpperHex(address.substr(5)) && line.find_first_not_of(' ', 9) == std::string_view::npos;
    return well_formed ? std::string(address) : "";
}

// GoogleTest builds a new fixture for each test, so no screen or queued key carries over.
class ProgramEndTest : public testing::Test {
protected:
    // The failure is thrown inside the body, so Run has to catch it and turn it into the returned
    // status.
    int ReportIllegalFunctionCall(Location where = {"box.cpp", 42}) {
        return console.Run([&] { throw Failure{kIllegalFunctionCall, where}; });
    }

    std::string AddressOn(int row) const { return ReportedAddress(RowText(Shown(), row)); }

    const Frame& Shown() const { return console.ScreenModel().CurrentFrame(); }

    // The console is built on the port, so the port is declared first: it is constructed earlier
    // and destroyed later.
    testing_support::FakePort port;
    Console console{port};
};

TEST_F(ProgramEndTest, TheFailureReportStandsOnItsOwnLine) {
    console.MoveCursor(5, 10);
    console.WriteText("abc");
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    // Columns 10 to 13: the blank after "abc" shows that the report did not carry on behind the
    // text.
    EXPECT_EQ(RowText(Shown(), 5).substr(9, 4), "abc ");
    EXPECT_NE(AddressOn(6), "") << RowText(Shown(), 6);
    EXPECT_EQ(Shown().cursor_row, 7);
    EXPECT_EQ(Shown().cursor_column, 1);
}

TEST_F(ProgramEndTest, TheAddressTellsFailingStatementsApart) {
    // The first two differ only in the line, the first and third only in the file; 0xABCD needs
    // all four hex digits.
    const Location places[] = {{"box.cpp", 42}, {"box.cpp", 43}, {"menu.cpp", 42}, {"src/launcher/box.cpp", 0xABCD}};
    std::set<std::string> addresses;
    for (const Location& where : places) {
        // A new console starts at the top, which puts every report on row 2.
        Console fresh(port);
        EXPECT_EQ(fresh.Run([&] { throw Failure{kIllegalFunctionCall, where}; }), 1);
        const std::string line = RowText(fresh.ScreenModel().CurrentFrame(), 2);
        // Without this stop an empty address would enter the set and count as a distinct one.
        ASSERT_NE(ReportedAddress(line), "") << line;
        addresses.insert(ReportedAddress(line));
    }
    EXPECT_EQ(addresses.size(), std::size(places));
}

// One line end comes before the report and one after it. Both scroll from row 24, so the report
// ends up on row 23.
TEST_F(ProgramEndTest, AtTheFootOfTheScreenTheReportScrollsIntoView) {
    console.MoveCursor(24, 70);
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    EXPECT_NE(AddressOn(23), "") << RowText(Shown(), 23);
    EXPECT_EQ(Shown().cursor_row, 24);
}

TEST_F(ProgramEndTest, WithoutAConsoleNoKeyIsAwaited) {
    port.Type("k");
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    for (int row = 1; row <= terminal::kRows; ++row)
        EXPECT_EQ(RowText(Shown(), row).find("Hit any key"), std::string::npos);
    // The queued key is still there, so nothing was read.
    EXPECT_EQ(port.input.size(), 1u);
}

TEST_F(ProgramEndTest, OnTheConsoleAKeyIsAwaitedAndTypedAheadKeysDiscarded) {
    port.BeTheTerminal();
    port.Type("typed ahead");
    // An empty read marks the end of the typed-ahead keys: what is before it is discarded, and "k"
    // after it answers the prompt.
    port.Type("");
    port.Type("k");
    port.Type("left alone");
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    EXPECT_NE(AddressOn(2), "");
    EXPECT_EQ(RowText(Shown(), 3), std::string(80, ' '));
    // The text has 31 characters; the 32nd is the blank after it.
    EXPECT_EQ(RowText(Shown(), 4).substr(0, 32), "Hit any key to return to system ");
    EXPECT_EQ(Shown().cursor_row, 5);
    EXPECT_EQ(Shown().cursor_column, 1);
    // This has to stop the test, because front() on an empty queue is undefined.
    ASSERT_EQ(port.input.size(), 1u);
    EXPECT_EQ(port.input.front(), "left alone");
}

// With nothing queued, the wait for a key has to give up by itself, or Run would not return.
TEST_F(ProgramEndTest, OnTheConsoleWithNoKeyLeftTheProgramStillEnds) {
    port.BeTheTerminal();
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    EXPECT_EQ(RowText(Shown(), 4).substr(0, 31), "Hit any key to return to system");
    EXPECT_TRUE(port.modes_restored);
}

TEST_F(ProgramEndTest, EndProgramBlanksRowTwentyFiveShowsTheCursorAndRestoresTheModes) {
    // Yellow on red is attribute 0x4E, so the 0x07 found on row 25 below cannot come from the
    // current colours.
    console.SetColor(14, 4);
    console.MoveCursor(3, 3);
    console.WriteText("kept");
    console.MoveCursor(25, 1);
    console.WriteText("status line");
    EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
    EXPECT_EQ(RowText(Shown(), 3).substr(2, 4), "kept");
    EXPECT_EQ(RowText(Shown(), 25), std::string(80, ' '));
    for (int column = 1; column <= terminal::kColumns; ++column) EXPECT_EQ(Shown().at(25, column).attr, 0x07);
    EXPECT_TRUE(Shown().cursor_visible);
    EXPECT_TRUE(port.modes_restored);
    // The blank row reaches the terminal, then its own colours and a visible cursor.
    EXPECT_EQ(port.output.find("status line"), std::string::npos);
    EXPECT_NE(port.output.find("kept"), std::string::npos);
    EXPECT_NE(port.output.find("\x1b[0m"), std::string::npos);
    // Nothing may follow the sequence that shows the cursor, so it is compared with the very end
    // of the output.
    EXPECT_TRUE(port.output.ends_with("\x1b[?25h"));
}

TEST_F(ProgramEndTest, EndProgramPutsBackTheCursorShapeTheEditorChanged) {
    port.Type("A");
    port.Type("");
    port.Type("\x1b[2~");
    port.Type("\r");
    EXPECT_EQ(console.ReadLine(), "A");
    // The last switch to the block shape is taken, and the reset is searched from there on; an
    // earlier reset does not count.
    const auto block = port.output.rfind("\x1b[1 q");
    ASSERT_NE(block, std::string::npos);
    EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
    EXPECT_NE(port.output.find("\x1b[0 q", block), std::string::npos);
}

TEST_F(ProgramEndTest, EndProgramSendsABellStillWaitingToGoOut) {
    // The bell for the last key is due at the next wait, which never comes.
    port.Type(std::string(255, 'a'));
    port.Type("");
    // X finds the line full at 255 characters and is refused. Enter comes in the same read, so
    // there is no wait between them.
    port.Type("X\r");
    EXPECT_EQ(console.ReadLine(), std::string(255, 'a'));
    EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
    EXPECT_NE(port.output.find('\a'), std::string::npos);
}

TEST_F(ProgramEndTest, BreakEndsWithStatus130) {
    port.Type("ABC\x03");
    // The body never calls EndProgram: Run itself turns the break into 130, which is 128 plus the
    // number of SIGINT.
    EXPECT_EQ(console.Run([&] { console.ReadLine(); }), 130);
    EXPECT_EQ(RowText(Shown(), 1).substr(0, 11), "ABC*Break* ");
    EXPECT_TRUE(port.modes_restored);
}

TEST_F(ProgramEndTest, BreakOnTheConsoleAwaitsAKeyOnTheNextLine) {
    port.BeTheTerminal();
    port.Type("ABC\x03");
    port.Type("");  // the end of the keys typed ahead of the break
    port.Type("");  // and of those typed during the pause
    port.Type("k");
    EXPECT_EQ(console.Run([&] { console.ReadLine(); }), 130);
    EXPECT_EQ(RowText(Shown(), 1).substr(0, 11), "ABC*Break* ");
    EXPECT_EQ(RowText(Shown(), 2).substr(0, 31), "Hit any key to return to system");
    // All four reads were used up, the two empty ones included.
    EXPECT_TRUE(port.input.empty());
}

// ---- Writes that fail ----

struct WriteCase {
    const char* name;
    // What the port answers when written to.
    terminal::vt::WriteResult result;
    bool ends_at_once;  // EndProgram before anything else is written
    int status;
    // Compared as a whole list, so an empty one demands silence.
    std::vector<std::string> complaints;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteFailureTest : public testing::TestWithParam<WriteCase> {};

// A failed write gives status 1 and a complaint, while a terminal that is gone gives status 0 and
// none. Modes are restored either way.
TEST_P(WriteFailureTest, OnlyTheTerminalGoingAwayIsTheEndOfInput) {
    const WriteCase& c = GetParam();
    testing_support::FakePort port;
    port.write_result = c.result;
    port.Type("k");
    Console console(port);
    const int status = console.Run([&] {
        if (!c.ends_at_once) {
            console.WriteText("menu");
            console.ReadKey();
        }
        console.EndProgram();
    });
    EXPECT_EQ(status, c.status);
    // A second complaint about the same device would fail here as well.
    EXPECT_EQ(port.complaints, c.complaints);
    EXPECT_TRUE(port.modes_restored);
}

const terminal::vt::WriteResult kFullDevice{terminal::vt::WriteStatus::Failed, "No space left on device"};
const terminal::vt::WriteResult kTerminalGone{terminal::vt::WriteStatus::Gone, ""};
// The part after the last colon is the message carried by kFullDevice.
const std::vector<std::string> kFullDeviceComplaint{"obmenu: cannot write to the terminal: No space left on device"};

// Two write results, each met in mid-program and at the end.
INSTANTIATE_TEST_SUITE_P(Writes, WriteFailureTest,
                         testing::Values(WriteCase{"FullDevice", kFullDevice, false, 1, kFullDeviceComplaint},
                                         WriteCase{"FullDeviceAtTheLastWrite", kFullDevice, true, 1,
                                                   kFullDeviceComplaint},
                                         WriteCase{"TerminalGone", kTerminalGone, false, 0, {}},
                                         WriteCase{"TerminalGoneAtTheLastWrite", kTerminalGone, true, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramEndTest, AWriteThatFailsDuringTheFailureReportEndsAsAWriteFailure) {
    port.interactive = true;
    port.write_result = kFullDevice;
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    // The status is 1 for a reported failure too, so the complaint is what tells the two endings
    // apart.
    EXPECT_EQ(port.complaints, kFullDeviceComplaint);
    EXPECT_TRUE(port.modes_restored);
}

}  // namespace
}  // namespace console
