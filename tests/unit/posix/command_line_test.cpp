/*
 * Pins how QuotedCommandLine joins a program and its arguments into one line for a POSIX shell.
 * The program stands bare, each argument follows in single quotes after one blank, and bytes above
 * ASCII are converted only when the utf8 flag is set.
 */
#include "terminal/posix/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace terminal::posix {
namespace {

struct ShellCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    bool utf8;
    std::string text;
};

void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

class QuotedCommandLineTest : public testing::TestWithParam<ShellCase> {};

TEST_P(QuotedCommandLineTest, EachArgumentIsOneArgumentExactlyAsTyped) {
    const ShellCase& c = GetParam();
    EXPECT_EQ(QuotedCommandLine(c.program, c.arguments, c.utf8), c.text);
}

// Inside single quotes the shell takes every character literally except the quote itself, so that
// one is written by closing, adding an escaped quote and opening again. Byte 82 hex is é in code
// page 437 and becomes C3 A9 in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuotedCommandLineTest,
    testing::Values(
        ShellCase{"NoArguments", "obcmdf", {}, true, "obcmdf"},
        ShellCase{"TwoArguments", "ob2dll", {"INVOICE.obc", "INVLIB.DLL"}, true, "ob2dll 'INVOICE.obc' 'INVLIB.DLL'"},
        ShellCase{"ShellCharacters", "obedit", {"a b;$(rm x)`y`.OBA"}, true, "obedit 'a b;$(rm x)`y`.OBA'"},
        ShellCase{"Quote", "compile", {"it's"}, true, "compile 'it'\\''s'"},
        ShellCase{"Cp437InUtf8", "obdb", {"caf\x82"}, true, "obdb 'caf\xC3\xA9'"},
        ShellCase{"Cp437AsItIsElsewhere", "obdb", {"caf\x82"}, false, "obdb 'caf\x82'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terminal::posix
