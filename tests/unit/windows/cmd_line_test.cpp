/*
 * Checks the exact wide string ForCmd builds from a program name and a list of arguments. Each
 * argument comes out inside double quotes, and one that holds percents is cut into quoted pieces
 * with the percents between them. Argument bytes are read as code page 437 and come out as
 * Unicode.
 */
#include "terminal/windows/cmd_line.h"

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

class ForCmdTest : public testing::TestWithParam<CmdCase> {};

TEST_P(ForCmdTest, QuotesEachArgumentAndKeepsPercentsOutOfVariables) {
    EXPECT_EQ(ForCmd("tool", GetParam().arguments), GetParam().line);
}

// A percent closes the quotes and opens them again after it, so 100% becomes "100"%"". A backslash
// left before a closing quote is doubled, or it would escape that quote: a\%b gives "a\\"%"b".
INSTANTIATE_TEST_SUITE_P(
    Lines, ForCmdTest,
    testing::Values(CmdCase{"NoArguments", {}, L"tool"},
                    CmdCase{"TwoArguments", {"INVOICE.obc", "INV LIB.DLL"}, L"tool \"INVOICE.obc\" \"INV LIB.DLL\""},
                    CmdCase{"OperatorsStayQuoted", {"a&b|c<d>e^f!g!(h);i,j=k"}, L"tool \"a&b|c<d>e^f!g!(h);i,j=k\""},
                    CmdCase{"PercentsGoBetweenTheQuotes", {"%PATH%"}, L"tool \"\"%\"PATH\"%\"\""},
                    CmdCase{"APercentAtEachEnd", {"100%", "%x"}, L"tool \"100\"%\"\" \"\"%\"x\""},
                    CmdCase{"TrailingBackslashesDoubledBeforeAQuote", {"C:\\work\\", "a\\%b"},
                            L"tool \"C:\\work\\\\\" \"a\\\\\"%\"b\""},
                    CmdCase{"InnerBackslashesStay", {"C:\\work\\a"}, L"tool \"C:\\work\\a\""},
                    CmdCase{"Cp437CharactersAsUnicode", {"caf\x82"}, L"tool \"caf\u00e9\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp437ToWide, ControlBytesStayAsTheyAre) { EXPECT_EQ(Cp437ToWide("\x01\x7f"), L"\x01\x7f"); }

}  // namespace
}  // namespace terminal::windows
