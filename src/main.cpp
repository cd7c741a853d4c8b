// obmenu: the launch menu of the Orvenbrook application development system.
#include "cli.h"
#include "console/console.h"
#include "launcher/launcher.h"
#include "terminal/platform.h"

int main(int argc, char** argv) {
    if (const auto status = cli::AnswerOptions(argc, argv, stdout)) return *status;
    terminal::PlatformPort port;
    console::Console console(port);
    launcher::Launcher launcher(console);
    try {
        return console.Run([&] { launcher.LauncherMain(); });
    } catch (const console::Terminated&) {
        console.Abandon();
        port.EndTerminated();
    } catch (...) {
        console.Abandon();
        throw;
    }
}
