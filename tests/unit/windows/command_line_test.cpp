/*
 * Checks the exact line QuotedCommandLine builds from a program name and code page 437 arguments.
 * Plain arguments stay bare, while blanks, operators, batch separators and percents bring quotes.
 * A leading slash turns into a backslash, and a leading dash or plus gets ./ in front.
 */
#include "terminal/windows/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace terminal::windows {
namespace {

struct CmdCase {
    const char* name;
    std::vector<std::string> arguments;
    std::wstring line;
};

void PrintTo(const CmdCase& c, std::ostream* out) { *out << c.name; }

class QuotedCommandLineTest : public testing::TestWithParam<CmdCase> {};

TEST_P(QuotedCommandLineTest, QuotesWhatCmdWouldReadAndKeepsPercentsOutOfVariables) {
    EXPECT_EQ(QuotedCommandLine("tool", GetParam().arguments), GetParam().line);
}

// Quoting and the change to the first character are independent: /Q becomes \Q without quotes, /a
// b becomes "\a b", and a/b stays. A final backslash is doubled only inside quotes, where it would
// escape the closing one.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuotedCommandLineTest,
    testing::Values(CmdCase{"NoArguments", {}, L"tool"},
                    CmdCase{"PlainNamesAsTyped",
                            {"PAYROLL.OBA", "caf\x82", "C:\\work\\a"},
                            L"tool PAYROLL.OBA caf\u00e9 C:\\work\\a"},
                    CmdCase{"ATrailingBackslashWithoutQuotesStays", {"C:\\work\\"}, L"tool C:\\work\\"},
                    CmdCase{"BlanksQuoted", {"INV LIB.DLL", "a\tb"}, L"tool \"INV LIB.DLL\" \"a\tb\""},
                    CmdCase{"OperatorsStayQuoted", {"a&b|c<d>e^f!g!(h)"}, L"tool \"a&b|c<d>e^f!g!(h)\""},
                    CmdCase{"BatchSeparatorsQuoted", {"e;f", "g,h", "i=j"}, L"tool \"e;f\" \"g,h\" \"i=j\""},
                    CmdCase{"PercentsGoBetweenTheQuotes", {"%PATH%"}, L"tool \"\"%\"PATH\"%\"\""},
                    CmdCase{"APercentAtEachEnd", {"100%", "%x"}, L"tool \"100\"%\"\" \"\"%\"x\""},
                    CmdCase{"BackslashesBeforeAQuoteDoubled", {"a b\\", "a\\%b"}, L"tool \"a b\\\\\" \"a\\\\\"%\"b\""},
                    CmdCase{"ALeadingSlashAsABackslash", {"/Q", "/a b", "a/b"}, L"tool \\Q \"\\a b\" a/b"},
                    CmdCase{"ALeadingDashOrPlusAfterDotSlash", {"-rf", "+5 x", "a-b"}, L"tool ./-rf \"./+5 x\" a-b"}),
    [](const auto& info) { return std::string(info.param.name); });

// Code page 437 also has pictures for these two bytes; the conversion must keep their control code
// values instead.
TEST(Cp437ToWide, ControlBytesStayAsTheyAre) { EXPECT_EQ(Cp437ToWide("\x01\x7f"), L"\x01\x7f"); }

}  // namespace
}  // namespace terminal::windows
