#include "terminal/vt/modes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace terminal::vt {
namespace {

// mlterm reads the first ten parameters of a control sequence and drops the
// rest, without a word.
constexpr std::size_t kParametersEveryTerminalReads = 10;

struct Sequence {
    std::string parameters;  // as written, between CSI and the final byte
    char final = 0;
};

// The control sequences (CSI ... final) of the bytes; ESC and the others left out.
std::vector<Sequence> ControlSequences(std::string_view bytes) {
    std::vector<Sequence> found;
    for (auto at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 2)) {
        Sequence sequence;
        std::size_t end = at + 2;
        while (end < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[end]))) ++end;
        sequence.parameters = std::string(bytes.substr(at + 2, end - at - 2));
        sequence.final = end < bytes.size() ? bytes[end] : '\0';
        found.push_back(sequence);
    }
    return found;
}

std::vector<std::string> Split(const std::string& parameters) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (auto semicolon = parameters.find(';'); semicolon != std::string::npos;
         semicolon = parameters.find(';', start)) {
        parts.push_back(parameters.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    parts.push_back(parameters.substr(start));
    return parts;
}

TEST(ModesTest, EveryModeATerminalIsGivenBackWithIsInASequenceEveryTerminalReadsWhole) {
    for (const std::string_view bytes : {kModesAfterCommand, kGivenBackAtOnce}) {
        for (const Sequence& sequence : ControlSequences(bytes)) {
            SCOPED_TRACE(sequence.parameters + sequence.final);
            EXPECT_LE(Split(sequence.parameters).size(), kParametersEveryTerminalReads);
        }
    }
}

TEST(ModesTest, AfterACommandEveryPrivateModeAProgramMayLeaveOnIsReset) {
    std::set<int> reset;
    for (const Sequence& sequence : ControlSequences(kModesAfterCommand)) {
        if (sequence.final != 'l' || !sequence.parameters.starts_with('?')) continue;
        for (const std::string& mode : Split(sequence.parameters.substr(1))) reset.insert(std::stoi(mode));
    }
    // Cursor keys, reverse video, origin mode, the mouse in each of its
    // forms, left and right margins, focus reports, the alternate screen,
    // bracketed paste.
    EXPECT_EQ(reset, (std::set<int>{1, 5, 6, 9, 69, 1000, 1002, 1003, 1004, 1005, 1006, 1015, 1049, 2004}));
}

}  // namespace
}  // namespace terminal::vt
