/*
 * Checks two helpers for running a command through a shell. ShellText builds the line from a
 * program and its arguments, quoting each argument so that the shell passes it on unchanged.
 * FindInterpreter reads a list of environment entries and returns the interpreter's name with its
 * origin, COMSPEC or default; it gives a bare name back as it stands.
 */
#include "terminal/posix/shell_command.h"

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

class ShellTextTest : public testing::TestWithParam<ShellCase> {};

TEST_P(ShellTextTest, EachArgumentIsOneArgumentExactlyAsTyped) {
    const ShellCase& c = GetParam();
    EXPECT_EQ(ShellText(c.program, c.arguments, c.utf8), c.text);
}

// Blanks, semicolons, dollar signs and backquotes lose their meaning inside single quotes. A quote
// in the argument ends the quoted part, so it's is written as 'it', then \', then 's'. With utf8
// set, code page 437 byte 82 hex turns into the two bytes C3 A9; without it the byte passes
// through.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellTextTest,
    testing::Values(
        ShellCase{"NoArguments", "obcmdf", {}, true, "obcmdf"},
        ShellCase{"TwoArguments", "ob2dll", {"INVOICE.obc", "INVLIB.DLL"}, true, "ob2dll 'INVOICE.obc' 'INVLIB.DLL'"},
        ShellCase{"ShellCharacters", "obedit", {"a b;$(rm x)`y`.OBA"}, true, "obedit 'a b;$(rm x)`y`.OBA'"},
        ShellCase{"Quote", "compile", {"it's"}, true, "compile 'it'\\''s'"},
        ShellCase{"Cp437InUtf8", "obdb", {"caf\x82"}, true, "obdb 'caf\xC3\xA9'"},
        ShellCase{"Cp437AsItIsElsewhere", "obdb", {"caf\x82"}, false, "obdb 'caf\x82'"}),
    [](const auto& info) { return std::string(info.param.name); });

struct InterpreterCase {
    const char* name;
    std::vector<std::string> environment;
    std::string program;
    std::string named_by;
};

void PrintTo(const InterpreterCase& c, std::ostream* out) { *out << c.name; }

class FindInterpreterTest : public testing::TestWithParam<InterpreterCase> {};

TEST_P(FindInterpreterTest, SaysWhereTheNameCameFrom) {
    const NamedInterpreter found = FindInterpreter(GetParam().environment);
    EXPECT_EQ(found.program, GetParam().program);
    EXPECT_EQ(found.named_by, GetParam().named_by);
}

// The first entry whose name is exactly COMSPEC settles the matter, so comspec and XCOMSPEC are
// passed over and /bin/later loses to /bin/dash. When that first entry is empty, the search does
// not go on to the next one: the result is /bin/sh, marked as the default.
INSTANTIATE_TEST_SUITE_P(
    Environments, FindInterpreterTest,
    testing::Values(InterpreterCase{"FirstEntryCaseForCase",
                                    {"PATH=/usr/bin", "comspec=/bin/small", "XCOMSPEC=/bin/other", "COMSPEC=/bin/dash",
                                     "COMSPEC=/bin/later"},
                                    "/bin/dash",
                                    "COMSPEC"},
                    InterpreterCase{"NameWithoutSlash", {"COMSPEC=bsh"}, "bsh", "COMSPEC"},
                    InterpreterCase{"Unset", {"PATH=/usr/bin", "comspec=/bin/small"}, "/bin/sh", "default"},
                    InterpreterCase{"EmptyIsUnset", {"COMSPEC=", "COMSPEC=/bin/later"}, "/bin/sh", "default"},
                    InterpreterCase{"NoEnvironment", {}, "/bin/sh", "default"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terminal::posix
