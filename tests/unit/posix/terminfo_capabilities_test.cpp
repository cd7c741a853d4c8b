/*
 * Checks which capabilities LookUpTerminal reports for several values of TERM. The fixture sets
 * the variable before each lookup and puts the old state back afterwards, so later tests in the
 * same process see the environment unchanged.
 */
#include "terminal/posix/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace terminal::posix {
namespace {

struct TermCase {
    const char* term;
    bool erase;
    bool bright_is_bold;
};

void PrintTo(const TermCase& c, std::ostream* out) { *out << c.term; }

class TerminfoCapabilitiesTest : public testing::TestWithParam<TermCase> {
protected:
    void SetUp() override {
        // If TERM was not set, term_ stays empty, and TearDown then removes the variable instead
        // of setting it to an empty text.
        if (const char* term = std::getenv("TERM")) term_ = term;
        setenv("TERM", GetParam().term, 1);
    }
    void TearDown() override {
        if (term_)
            setenv("TERM", term_->c_str(), 1);
        else
            unsetenv("TERM");
    }

private:
    std::optional<std::string> term_;
};

TEST_P(TerminfoCapabilitiesTest, ComeFromTheEntryAndTheNameOfTheTerminal) {
    const vt::Capabilities capabilities = LookUpTerminal().capabilities;
    EXPECT_EQ(capabilities.erase, GetParam().erase);
    EXPECT_EQ(capabilities.erase_characters, GetParam().erase);
    EXPECT_EQ(capabilities.bright_is_bold, GetParam().bright_is_bold);
}

// A name without an entry has to give no capabilities rather than an error, and "linux-16color" is
// treated like "linux".
INSTANTIATE_TEST_SUITE_P(Terms, TerminfoCapabilitiesTest,
                         testing::Values(TermCase{"xterm-256color", true, false}, TermCase{"linux", true, true},
                                         TermCase{"linux-16color", true, true}, TermCase{"vt100", false, false},
                                         TermCase{"no-such-terminal", false, false}));

}  // namespace
}  // namespace terminal::posix
