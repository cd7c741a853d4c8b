#include "terminal/windows/cmd_line.h"

#include <gtest/gtest.h>

namespace terminal::windows {
namespace {

using Variables = std::vector<std::pair<std::wstring, std::wstring>>;

TEST(CmdLine, EachArgumentTravelsQuotedInAVariableOfItsOwn) {
    const CmdLine line = ForCmd("ob2dll", {"INVOICE.obc", "INV LIB.DLL"});
    EXPECT_EQ(line.text, L"ob2dll \"%OBMENU_ARGUMENT_1%\" \"%OBMENU_ARGUMENT_2%\"");
    EXPECT_EQ(line.variables, (Variables{{L"OBMENU_ARGUMENT_1", L"INVOICE.obc"}, {L"OBMENU_ARGUMENT_2", L"INV LIB.DLL"}}));
}

TEST(CmdLine, AProgramWithoutArgumentsIsItsName) {
    const CmdLine line = ForCmd("obcmdf", {});
    EXPECT_EQ(line.text, L"obcmdf");
    EXPECT_TRUE(line.variables.empty());
}

TEST(CmdLine, WhatCmdWouldReadIsLeftToTheVariable) {
    const std::string hostile = "a&b|c<d>e^f%PATH%!g!(h)";
    const CmdLine line = ForCmd("obdb", {hostile});
    EXPECT_EQ(line.text, L"obdb \"%OBMENU_ARGUMENT_1%\"");
    EXPECT_EQ(line.variables.at(0).second, std::wstring(hostile.begin(), hostile.end()));
}

TEST(CmdLine, TrailingBackslashesAreDoubledBeforeTheClosingQuote) {
    EXPECT_EQ(ForCmd("compile", {"C:\\work\\"}).variables.at(0).second, L"C:\\work\\\\");
    EXPECT_EQ(ForCmd("compile", {"C:\\work\\a"}).variables.at(0).second, L"C:\\work\\a");
}

TEST(CmdLine, Cp437CharactersBecomeTheirUnicode) {
    EXPECT_EQ(Cp437ToWide("caf\x82"), L"caf\u00e9");
    EXPECT_EQ(Cp437ToWide("\x01\x7f"), L"\x01\x7f");
}

}  // namespace
}  // namespace terminal::windows
