#include "terminal/posix/posix_host.h"

#include <langinfo.h>
#include <unistd.h>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "terminal/posix/command_line.h"
#include "terminal/posix/interpreter.h"
#include "terminal/posix/signals.h"
#include "terminal/posix/spawn.h"
#include "terminal/posix/standard_descriptors.h"
#include "terminal/posix/terminfo.h"

extern char** environ;

namespace terminal::posix {
namespace {

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

// The locale that names the character set: the first of LC_ALL, LC_CTYPE
// and LANG that is set, an empty one as unset.
std::string_view CharacterLocaleName() {
    for (const char* category : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(category);
        if (name != nullptr && *name != '\0') return name;
    }
    return {};
}

// language_TERRITORY.codeset@modifier, the codeset spelled in any case,
// with or without its hyphen.
bool NamesUtf8(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    const auto same = [codeset](std::string_view spelling) {
        return std::ranges::equal(codeset, spelling, [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        });
    };
    return same("UTF-8") || same("UTF8");
}

// The character set of the locale that LC_ALL, LC_CTYPE or LANG names, asked
// in a locale of its own rather than the program's: once freed, one read from
// its own files is unmapped, and nothing else here depends on the locale. A
// locale not installed (often so over ssh) is taken at its name's word.
bool CharacterSetIsUtf8() {
    const locale_t found = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (found == locale_t{}) return NamesUtf8(CharacterLocaleName());
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, found), "UTF-8") == 0;
    freelocale(found);
    return utf8;
}

}  // namespace

PosixHost::PosixHost(Tty& tty) : tty_(tty) {
    utf8_ = CharacterSetIsUtf8();
    const bool keyboard = tty.FoundModes() != nullptr;
    interactive_ = keyboard && isatty(STDOUT_FILENO);
    TerminalDescription terminal = LookUpTerminal();
    // Where a person types, the screen must be able to show the menu; where
    // a script does, whatever TERM says (build systems set dumb) stands.
    if (interactive_ && !terminal.moves_cursor)
        throw std::runtime_error("the terminal \"" + std::string(std::getenv("TERM")) +
                                 "\" (TERM) cannot move the cursor");
    // A closed output is told as its first write fails.
    if (keyboard && !interactive_ && Writable(STDOUT_FILENO)) Complain("obmenu: standard output is not a terminal");
    capabilities_ = terminal.capabilities;
    key_strings_ = std::move(terminal.key_strings);
    InstallSignalHandlers(tty.FoundModes());
    tty.EnterRawMode();
}

int PosixHost::TerminatingSignal() const { return PendingTermination(); }

void PosixHost::Complain(std::string_view line) {
    std::string text(line);
    text += '\n';
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, text.data(), text.size());
}

void PosixHost::SetGivenBackAtOnce(std::string_view bytes) { posix::SetGivenBackAtOnce(bytes); }

RunResult PosixHost::RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    tty_.RestoreModes();
    HandOver(true);
    const RunResult run =
        RunInterpreter(FindInterpreter(Environment()), {"-c", QuotedCommandLine(program, arguments, utf8_)});
    HandOver(false);
    ReapChildren();  // those that ended while the wait had them
    tty_.TakeForeground();
    tty_.EnterRawMode();
    return run;
}

void PosixHost::EndBySignal() {
    const int sig = PendingTermination();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);  // a signal whose default is not to end the process
}

}  // namespace terminal::posix
