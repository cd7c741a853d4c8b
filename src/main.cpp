// obmenu: the launch menu of the Orvenbrook application development system.
#include <cstdio>
#include <exception>
#include <optional>

#include "cli.h"
#include "console/console.h"
#include "launcher/launcher.h"
#include "platform.h"

int main(int argc, char** argv) {
    cli::Settings settings;
    // A status here ends the program before the port is made.
    if (const auto status = cli::AnswerOptions(argc, argv, stdout, settings)) return *status;
    // The optional lets construction failures be caught on their own while the port outlives that
    // try block and stays usable in the handlers below.
    std::optional<terminal::PlatformPort> port;
    try {
        port.emplace(settings.mouse);
    } catch (const std::exception& cannot) {
        std::fprintf(stderr, "obmenu: %s\n", cannot.what());
        return 1;
    }
    // With this ending EndProgram calls std::exit, which does not destroy main's locals, so Close
    // releases the terminal first.
    console::Console console(*port, console::Ending::Process);
    launcher::Launcher launcher(console);
    try {
        return console.Run([&] { launcher.LauncherMain(); });
    } catch (const console::Terminated&) {
        console.Abandon();
        port->EndTerminated();
    } catch (...) {
        // The terminal is given back before the exception goes on.
        console.Abandon();
        throw;
    }
}
