// obmenu's renderer timed on the screens of a session, with what
// xterm-256color can do (bce, ECH) and REP answered and not: each screen
// after the one before it, the menu again as after a resize, and a change
// of one cell. Its bytes go to /dev/null, as ncurses_paint's do.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "session_frames.h"
#include "terminal/vt/renderer.h"
#include "timing.h"

namespace {

using terminal::Frame;
using terminal::vt::Renderer;

constexpr terminal::vt::Capabilities kXterm{true, true, terminal::vt::RowStart::LineFeed};

class Painter {
public:
    Painter(bool repeats, int sink, const Frame& first) : renderer_(true, kXterm), sink_(sink) {
        std::string probe;
        renderer_.AppendRepeatProbe(first, "\x1b[6n", probe);
        renderer_.TakeRepeatProbeAnswer(repeats ? std::pair{1, 3} : std::pair{1, 2});
    }
    void Forget() { renderer_.Forget(); }
    void Paint(const Frame& frame) {
        out_.clear();
        renderer_.Render(frame, {}, out_);
        if (write(sink_, out_.data(), out_.size()) < 0) std::perror("write");
    }

private:
    Renderer renderer_;
    int sink_;
    std::string out_;
};

void TimeSession(const char* name, bool repeats, int sink) {
    const auto screens = testing_support::SessionScreens();
    Painter painter(repeats, sink, screens.front().frame);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const double time = bench::MedianNanoseconds(
            [&] {
                painter.Forget();
                if (i > 0) painter.Paint(screens[i - 1].frame);
            },
            [&] { painter.Paint(screens[i].frame); });
        bench::Report(name, screens[i].name, time);
    }
    Frame frame = screens.back().frame;
    bench::Report(name, "whole frame",
                  bench::MedianNanoseconds([&] { painter.Forget(); }, [&] { painter.Paint(frame); }));
    terminal::Cell& cell = frame.at(12, 40);
    const terminal::Cell shown = cell;
    const terminal::Cell changed{'*', 0x1E};
    painter.Paint(frame);
    bench::Report(
        name, "one cell",
        bench::MedianNanoseconds([&] { cell = cell == shown ? changed : shown; }, [&] { painter.Paint(frame); }));
}

}  // namespace

int main() {
    const int sink = open("/dev/null", O_WRONLY);
    if (sink < 0) return 1;
    TimeSession("obmenu", false, sink);
    TimeSession("obmenu with REP", true, sink);
    return 0;
}
