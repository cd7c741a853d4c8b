/*
 * Checks how a program run by Console comes to its end: by EndProgram, by a thrown Failure, by a
 * break key or by a terminal that cannot be written to. Console::Run turns each of these into an
 * exit status and gives the terminal back through the port. ScriptedPort stands in for the
 * terminal: it plays typed keys with pauses between them and records the frames shown, the
 * releases and the complaints. Tests therefore script the port first, then call Run, then compare
 * the screen and the port's records.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frame_text.h"
#include "scripted_port.h"

namespace console {
namespace {

using testing_support::RowText;
using testing_support::ScriptedPort;
using Complaint = ScriptedPort::Complaint;

using terminal::Frame;

// An empty string passes, so the caller has to check the length itself.
bool UpperHex(std::string_view digits) {
    return digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// The address of a failure report line, or "" when the line is no such report.
std::string ReportedAddress(std::string_view line) {
    constexpr std::string_view kText = "Illegal function call in module OBMENU   at address ";
    if (!line.starts_with(kText)) return "";
    line.remove_prefix(kText.size());
    const std::string_view address = line.substr(0, 9);
    // The length is tested first so that the index and the second substr stay in range on a short
    // line. The form is four hex digits, a colon and four more, followed by nothing but the blanks
    // that fill the row.
    const bool well_formed = address.size() == 9 && address[4] == ':' && UpperHex(address.substr(0, 4)) &&
                             UpperHex(address.substr(5)) && line.find_first_not_of(' ', 9) == std::string_view::npos;
    return well_formed ? std::string(address) : "";
}

class ProgramEndTest : public testing::Test {
protected:
    int ReportIllegalFunctionCall(Location where = {"box.cpp", 42}) {
        // The failure is thrown inside Run, which catches it, writes the report and returns the
        // status.
        return console.Run([&] { throw Failure{kIllegalFunctionCall, where}; });
    }

    std::string AddressOn(int row) const { return ReportedAddress(RowText(Shown(), row)); }

    const Frame& Shown() const { return console.ScreenModel().CurrentFrame(); }

    // Must stay declared before the console, which is built on it and so has to be destroyed
    // first.
    ScriptedPort port;
    Console console{port};
};

TEST_F(ProgramEndTest, TheFailureReportStandsOnItsOwnLine) {
    console.MoveCursor(5, 10);
    console.WriteText("abc");
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    // The slice covers columns 10 to 13; the blank in column 13 shows that the report did not run
    // on after the text.
    EXPECT_EQ(RowText(Shown(), 5).substr(9, 4), "abc ");
    EXPECT_NE(AddressOn(6), "") << RowText(Shown(), 6);
    EXPECT_EQ(Shown().cursor_row, 7);
    EXPECT_EQ(Shown().cursor_column, 1);
}

TEST_F(ProgramEndTest, TheAddressTellsFailingStatementsApart) {
    // The pairs differ in the line alone, in the file alone, and in a path with a large line
    // number, so an address made from just one of the two would give a repeat and shrink the set.
    const Location places[] = {{"box.cpp", 42}, {"box.cpp", 43}, {"menu.cpp", 42}, {"src/launcher/box.cpp", 0xABCD}};
    std::set<std::string> addresses;
    for (const Location& where : places) {
        // A new console starts with an empty screen, and the report still goes to row 2, because
        // it begins with a line end.
        Console fresh(port);
        EXPECT_EQ(fresh.Run([&] { throw Failure{kIllegalFunctionCall, where}; }), 1);
        const std::string line = RowText(fresh.ScreenModel().CurrentFrame(), 2);
        ASSERT_NE(ReportedAddress(line), "") << line;
        addresses.insert(ReportedAddress(line));
    }
    EXPECT_EQ(addresses.size(), std::size(places));
}

TEST_F(ProgramEndTest, AtTheFootOfTheScreenTheReportScrollsIntoView) {
    // Row 24 is the last row that scrolls. The line end before the report scrolls once, the report
    // is written on row 24, and the line end after it lifts it to row 23.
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
    // The scripted key is still unread, so nothing waited for it.
    EXPECT_EQ(port.KeysLeft(), testing_support::Keys("k").events);
}

TEST_F(ProgramEndTest, OnTheConsoleAKeyIsAwaitedAndTypedAheadKeysDiscarded) {
    // Keys up to the pause count as typed ahead and are thrown away. The k after it answers the
    // prompt, and the rest of that batch must stay in the queue.
    port.interactive = true;
    port.Type("typed ahead");
    port.Pause();
    port.Type("kleft alone");
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    EXPECT_NE(AddressOn(2), "");
    EXPECT_EQ(RowText(Shown(), 3), std::string(80, ' '));
    EXPECT_EQ(RowText(Shown(), 4).substr(0, 32), "Hit any key to return to system ");
    EXPECT_EQ(Shown().cursor_row, 5);
    EXPECT_EQ(Shown().cursor_column, 1);
    EXPECT_EQ(port.KeysLeft(), testing_support::Keys("left alone").events);
    // The message was on the terminal while the key was awaited.
    ASSERT_FALSE(port.shown.empty());
    EXPECT_EQ(RowText(port.shown.back().frame, 4).substr(0, 31), "Hit any key to return to system");
}

TEST_F(ProgramEndTest, OnTheConsoleWithNoKeyLeftTheProgramStillEnds) {
    // With no keys scripted the wait meets the end of input, which has to end it just as a key
    // would; the terminal is still given back exactly once.
    port.interactive = true;
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    EXPECT_EQ(RowText(Shown(), 4).substr(0, 31), "Hit any key to return to system");
    EXPECT_EQ(port.releases.size(), 1u);
}

TEST_F(ProgramEndTest, EndProgramBlanksRowTwentyFiveShowsTheCursorAndRestoresTheModes) {
    console.SetColor(14, 4);
    console.MoveCursor(3, 3);
    console.WriteText("kept");
    console.MoveCursor(25, 1);
    console.WriteText("status line");
    EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
    // The terminal is given back with the last frame: row 25 blank, the cursor shown.
    ASSERT_EQ(port.releases.size(), 1u);
    const Frame& last = port.releases[0].frame;
    EXPECT_EQ(RowText(last, 3).substr(2, 4), "kept");
    EXPECT_EQ(RowText(last, 25), std::string(80, ' '));
    for (int column = 1; column <= terminal::kColumns; ++column) {
        // The colour set above would make this 4E hex, so the row is blanked in light grey on
        // black whatever colour is current.
        EXPECT_EQ(last.at(25, column).attr, 0x07);
        // The painted bits run row by row from 0, so row 25 takes bits 1920 to 1999.
        EXPECT_TRUE(last.painted[(terminal::kRows - 1) * terminal::kColumns + column - 1]);
    }
    EXPECT_TRUE(last.cursor_visible);
    // Nothing went out before it: "status line" never reached the terminal.
    EXPECT_TRUE(port.shown.empty());
}

TEST_F(ProgramEndTest, EndProgramPutsBackTheCursorShapeTheEditorChanged) {
    port.Type("A");
    // The pauses let the editor wait between keys, and a frame is shown at a wait; without them
    // the block cursor set by Insert might not be seen.
    port.Pause();
    port.Type(terminal::KeyEvent::Key(terminal::KeyCode::Insert));
    port.Pause();
    port.Type("\r");
    EXPECT_EQ(console.ReadLine(), "A");
    ASSERT_FALSE(port.shown.empty());
    EXPECT_EQ(port.shown.back().frame.cursor_shape, terminal::CursorShape::Block);
    EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
    ASSERT_EQ(port.releases.size(), 1u);
    EXPECT_EQ(port.releases[0].frame.cursor_shape, terminal::CursorShape::Default);
    EXPECT_TRUE(port.releases[0].frame.cursor_visible);
}

TEST_F(ProgramEndTest, EndProgramSendsABellStillWaitingToGoOut) {
    // The bell for the last key is due at the next wait, which never comes.
    port.Type(std::string(255, 'a'));
    port.Pause();
    port.Type("X\r");
    EXPECT_EQ(console.ReadLine(), std::string(255, 'a'));
    EXPECT_EQ(port.Bells(), 0);
    EXPECT_EQ(console.Run([&] { console.EndProgram(); }), 0);
    ASSERT_EQ(port.releases.size(), 1u);
    EXPECT_TRUE(port.releases[0].bell);
}

TEST_F(ProgramEndTest, BreakEndsWithStatus130) {
    // Byte 3 is Ctrl+C. Status 130 follows the shell convention of 128 plus the signal number, 2
    // for an interrupt.
    port.Type("ABC\x03");
    EXPECT_EQ(console.Run([&] { console.ReadLine(); }), 130);
    EXPECT_EQ(RowText(Shown(), 1).substr(0, 11), "ABC*Break* ");
    EXPECT_EQ(port.releases.size(), 1u);
}

TEST_F(ProgramEndTest, BreakOnTheConsoleAwaitsAKeyOnTheNextLine) {
    port.interactive = true;
    // The text behind the break key belongs to the same batch and is discarded as typed ahead; the
    // k after the pause ends the wait.
    port.Type("ABC\x03typed ahead");
    port.Pause();
    port.Type("k");
    EXPECT_EQ(console.Run([&] { console.ReadLine(); }), 130);
    EXPECT_EQ(RowText(Shown(), 1).substr(0, 11), "ABC*Break* ");
    EXPECT_EQ(RowText(Shown(), 2).substr(0, 31), "Hit any key to return to system");
    EXPECT_TRUE(port.KeysLeft().empty());
}

// ---- Writes that fail ----

struct WriteCase {
    const char* name;
    terminal::Result result;  // of every Show and Release
    bool ends_at_once;        // EndProgram before anything else is shown
    int status;
    std::vector<Complaint> complaints;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteFailureTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteFailureTest, OnlyTheTerminalGoingAwayIsTheEndOfInput) {
    const WriteCase& c = GetParam();
    ScriptedPort port;
    port.show_result = c.result;
    port.Type("k");
    Console console(port);
    const int status = console.Run([&] {
        // WriteText changes just the frame, which first goes out when ReadKey waits. Skipping both
        // makes the release the first write that can fail.
        if (!c.ends_at_once) {
            console.WriteText("menu");
            console.ReadKey();
        }
        console.EndProgram();
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(port.complaints, c.complaints);
    EXPECT_FALSE(port.releases.empty());
}

const terminal::Result kFullDevice{terminal::Outcome::Failed, "No space left on device"};
const terminal::Result kTerminalGone{terminal::Outcome::Ended, ""};
const std::vector<Complaint> kFullDeviceComplaint{{"obmenu: cannot write to the terminal: No space left on device"}};

// A failed write gives status 1 and one complaint, even though the release then fails with the
// same result. A terminal that has gone away counts as the end of input: status 0 and no
// complaint.
INSTANTIATE_TEST_SUITE_P(Writes, WriteFailureTest,
                         testing::Values(WriteCase{"FullDevice", kFullDevice, false, 1, kFullDeviceComplaint},
                                         WriteCase{"FullDeviceAtTheLastWrite", kFullDevice, true, 1,
                                                   kFullDeviceComplaint},
                                         WriteCase{"TerminalGone", kTerminalGone, false, 0, {}},
                                         WriteCase{"TerminalGoneAtTheLastWrite", kTerminalGone, true, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramEndTest, AWriteThatFailsDuringTheFailureReportEndsAsAWriteFailure) {
    // The prompt has to be shown before its key is awaited, and that write fails. Both endings
    // have status 1, so the complaint is what tells them apart.
    port.interactive = true;
    port.show_result = kFullDevice;
    EXPECT_EQ(ReportIllegalFunctionCall(), 1);
    EXPECT_EQ(port.complaints, kFullDeviceComplaint);
    EXPECT_FALSE(port.releases.empty());
}

}  // namespace
}  // namespace console
