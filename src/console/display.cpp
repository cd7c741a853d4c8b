/*
 * Turns the port's outcomes into exceptions. A timeout returns just as a finished call does, so
 * whoever waits with a limit must look at the outcome too.
 */
#include "console/display.h"

#include "console/failure.h"

namespace console {

void Check(const terminal::Result& result) {
    switch (result.outcome) {
    case terminal::Outcome::Done:
    case terminal::Outcome::Timeout: return;
    case terminal::Outcome::Terminated: throw Terminated{};
    case terminal::Outcome::Ended: throw InputEnded{};
    case terminal::Outcome::Failed: throw WriteFailed{result.error};
    }
}

void Show(terminal::Port& port, const Screen& screen) { Check(port.Show(screen.CurrentFrame())); }

}  // namespace console
