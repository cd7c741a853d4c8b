/*
 * Checks that NeverAnOption puts "./" before an argument that begins with a dash or a plus, and
 * returns other arguments unchanged.
 */
#include "terminal/arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

struct ArgumentCase {
    const char* typed;
    const char* passed;
};

class NeverAnOptionTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(NeverAnOptionTest, ALeadingDashOrPlusGoesAfterDotSlash) {
    EXPECT_EQ(NeverAnOption(GetParam().typed), GetParam().passed);
}

// Only the first character decides: "a-b" stays, and so does " -a", whose dash follows a blank. A
// lone "-" is changed too.
INSTANTIATE_TEST_SUITE_P(Arguments, NeverAnOptionTest,
                         testing::Values(ArgumentCase{"-rf", "./-rf"}, ArgumentCase{"--help.OBA", "./--help.OBA"},
                                         ArgumentCase{"-", "./-"}, ArgumentCase{"+5.OBA", "./+5.OBA"},
                                         ArgumentCase{"+", "./+"}, ArgumentCase{"a-b", "a-b"},
                                         ArgumentCase{"a+b", "a+b"}, ArgumentCase{" -a", " -a"},
                                         ArgumentCase{"/Q", "/Q"}, ArgumentCase{"PAYROLL.OBA", "PAYROLL.OBA"}));

}  // namespace
}  // namespace terminal
