#include "terminal/windows/cmd_line.h"

#include "terminal/cp437.h"

namespace terminal::windows {
namespace {

constexpr std::wstring_view kVariablePrefix = L"OBMENU_ARGUMENT_";

// The C runtime's argument parser reads backslashes before a closing quote
// as escapes: doubled, they reach the program as they were typed.
std::wstring WithClosingQuoteInMind(std::wstring value) {
    std::size_t trailing = 0;
    while (trailing < value.size() && value[value.size() - 1 - trailing] == L'\\') ++trailing;
    value.append(trailing, L'\\');
    return value;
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

CmdLine ForCmd(const std::string& program, const std::vector<std::string>& arguments) {
    CmdLine line{Cp437ToWide(program), {}};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring name = std::wstring(kVariablePrefix) + std::to_wstring(i + 1);
        line.variables.emplace_back(name, WithClosingQuoteInMind(Cp437ToWide(arguments[i])));
        line.text += L" \"%" + name + L"%\"";
    }
    return line;
}

}  // namespace terminal::windows
