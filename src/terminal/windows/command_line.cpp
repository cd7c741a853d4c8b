#include "terminal/windows/command_line.h"

#include <string_view>

#include "terminal/arguments.h"
#include "terminal/cp437.h"

namespace terminal::windows {
namespace {

// The blanks that end an argument for every reader, cmd.exe's operators and
// expansions, and the other separators of a batch file's arguments.
constexpr std::wstring_view kNeedsQuotes = L" \t&|<>^()!%,;=";

// Quoted for the C runtime, which reads backslashes before a quote as
// escapes: doubled there, they reach the program as they were typed.
std::wstring Quoted(std::wstring_view piece) {
    std::size_t trailing = 0;
    while (trailing < piece.size() && piece[piece.size() - 1 - trailing] == L'\\') ++trailing;
    return L"\"" + std::wstring(piece) + std::wstring(trailing, L'\\') + L"\"";
}

std::wstring CmdArgument(std::wstring_view argument) {
    if (argument.find_first_of(kNeedsQuotes) == std::wstring_view::npos) return std::wstring(argument);
    std::wstring text;
    for (std::size_t percent; (percent = argument.find(L'%')) != std::wstring_view::npos;) {
        text += Quoted(argument.substr(0, percent)) + L"%";
        argument.remove_prefix(percent + 1);
    }
    return text + Quoted(argument);
}

// A leading '/' begins a switch for Windows' tools; '\' names the same path.
std::wstring NoSwitch(std::wstring argument) {
    if (argument.starts_with(L'/')) argument.front() = L'\\';
    return argument;
}

}  // namespace

std::wstring Cp437ToWide(const std::string& text) {
    std::wstring wide;
    for (const char byte : text) {
        const auto code = static_cast<std::uint8_t>(byte);
        wide += static_cast<wchar_t>(code < 0x80 ? code : Cp437CodePoint(code));
    }
    return wide;
}

std::wstring QuotedCommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring line = Cp437ToWide(program);
    for (const std::string& argument : arguments)
        line += L" " + CmdArgument(NoSwitch(Cp437ToWide(NeverAnOption(argument))));
    return line;
}

}  // namespace terminal::windows
