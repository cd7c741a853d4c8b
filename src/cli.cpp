/*
 * Reads the command line and either answers it on the spot or lets the program go on.
 * AnswerOptions walks the arguments once: help and version texts go through Print to the given
 * stream, while bad arguments go through Refuse to stderr. Either way the caller gets an exit
 * status; an empty optional means nothing was answered, and the choices are in the Settings passed
 * in.
 */
#include "cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace cli {

namespace {

// What differs on Windows: how the tools run, what obmenu.exe needs, the
// glyphs (the console has them whatever the locale), where it is told.
#ifdef _WIN32
#define OBMENU_HOW_TOOLS_RUN                                                            \
    "\nTools run as \"%COMSPEC%\" /D /V:OFF /c LINE (default: the system's cmd.exe).\n" \
    "Standard input and output must both be the console, else the status is 1.\n"
#define OBMENU_GLYPHS ""
#define OBMENU_DOCUMENTATION "README.md, beside obmenu.exe in its package"
#else
// Starts with a space, not a newline: it carries on the line that "Ctrl-C ends the program."
// begins in kUsage.
#define OBMENU_HOW_TOOLS_RUN " Tools run as $COMSPEC -c LINE (default /bin/sh).\n"
#define OBMENU_GLYPHS "The PC's glyphs need a UTF-8 locale; in any other, ASCII stands in for them.\n"
#define OBMENU_DOCUMENTATION "obmenu(1), or 'man obmenu'"
#endif

// Adjacent literals are joined at compile time, so each macro used in here must expand to a string
// literal, even if an empty one.
constexpr std::string_view kUsage =
    "Usage: obmenu [--no-mouse] [-h | --help | -V | --version]\n"
    "The launch menu of the Orvenbrook application development system.\n"
    "\n"
    "Any key leaves the title screen. Keys of the menu:\n"
    "  1  edit an application         obedit NAME.OBA\n"
    "  2  compile an application      compile NAME\n"
    "  3  create an .MDF file         obcmdf\n"
    "  4  convert .OBC to .DLL        ob2dll NAME.obc DLLNAME.DLL\n"
    "  5  edit a database file        obdb NAME\n"
    "  6  edit a message file         obedit NAME.MSG\n"
    "  X  exit\n"
    "Names are typed without extension; an empty name goes back to the menu,\n"
    "Ctrl-C ends the program." OBMENU_HOW_TOOLS_RUN
    "A click is a key: on the title screen and at the pause any key, on an item\n"
    "that item's, in a name a move of the cursor.\n" OBMENU_GLYPHS
    "\n"
    "  -h, --help      display this help and exit\n"
    "  -V, --version   output version information and exit\n"
    "      --no-mouse  ask for no mouse reports: a click is nothing\n"
    "\n"
    "Full documentation: " OBMENU_DOCUMENTATION ".\n";

constexpr std::string_view kVersion = "obmenu (Orvenbrook) " OBMENU_VERSION
                                      "\n"
                                      "Copyright 1994 Orvenbrook Ltd.\n";

// A full stdout (say /dev/full) must not pass for success. Plain stdio, not
// iostream: setting up the standard streams adds some 400 kB to the peak
// memory of the whole program.
int Print(std::string_view text, std::FILE* out) {
    // Cleared first, so that a value left by an earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    // The flush makes buffered output fail here, while the status can still tell of it.
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) return 0;
    if (errno == 0) {
        std::fputs("obmenu: write error\n", stderr);
    } else {
        std::fprintf(stderr, "obmenu: write error: %s\n", std::strerror(errno));
    }
    return 1;
}

// The status of a command line that cannot be used.
constexpr int kUsageStatus = 2;

int Refuse(const char* what, std::string_view argument) {
    // A string_view need not end in a null, so the length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "obmenu: %s '%.*s'\nTry 'obmenu --help' for more information.\n", what,
                 static_cast<int>(argument.size()), argument.data());
    return kUsageStatus;
}

}  // namespace

std::optional<int> AnswerOptions(int argc, const char* const argv[], std::FILE* out, Settings& settings) {
    std::optional<std::string_view> operand;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The size test comes before argument[0], which an empty argument does not have. It also
        // makes a lone "-" an operand.
        if (!options || argument.size() < 2 || argument[0] != '-') {
            // Kept, not refused at once, so that a later option still counts: "x --help" prints
            // the help and gives 0, "x" alone gives 2.
            if (!operand) operand = argument;
        } else if (argument == "--") {
            options = false;
        } else if (argument == "--no-mouse") {
            settings.mouse = false;
        } else if (argument == "-h" || argument == "--help") {
            return Print(kUsage, out);
        } else if (argument == "-V" || argument == "--version") {
            return Print(kVersion, out);
        } else {
            return Refuse("unknown option", argument);
        }
    }
    // The menu takes no arguments.
    if (operand) return Refuse("unexpected argument", *operand);
    return std::nullopt;
}

}  // namespace cli
