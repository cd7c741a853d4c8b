// obmenu's renderer timed on the screens of a session, with what
// xterm-256color can do (bce, ECH) and REP answered and not, and on
// terminals that cannot erase characters or erase at all: each screen after
// the one before it, the menu again as after a resize, and a change of one
// cell. Each case's bytes are given too; they go to /dev/null, as
// ncurses_paint's do. With --window COLUMNSxROWS, only the menu again after
// a resize to a window of that size.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "session_frames.h"
#include "terminal/vt/renderer.h"
#include "timing.h"

namespace {

using terminal::Frame;
using terminal::Size;
using terminal::vt::Capabilities;
using terminal::vt::Renderer;
using terminal::vt::RowStart;

struct Terminal {
    const char* name;
    Capabilities capabilities;
    bool repeats;
};

constexpr Terminal kXterm{"obmenu", {true, true, RowStart::LineFeed}, false};
constexpr Terminal kTerminals[] = {
    kXterm,
    {"obmenu with REP", {true, true, RowStart::LineFeed}, true},
    {"obmenu without ECH", {true, false, RowStart::LineFeed}, false},
    {"obmenu without erasing", {false, false, RowStart::LineFeed}, false},
};

class Painter {
public:
    Painter(const Terminal& terminal, int sink, const Frame& first, Size size)
        : renderer_(true, terminal.capabilities), sink_(sink), size_(size) {
        std::string probe;
        renderer_.AppendRepeatProbe(first, "\x1b[6n", probe);
        renderer_.TakeRepeatProbeAnswer(terminal.repeats ? std::pair{1, 3} : std::pair{1, 2});
        Paint(first);
    }
    void Forget() { renderer_.Forget(); }
    void WindowChanged() { renderer_.WindowChanged(); }
    void Paint(const Frame& frame) {
        out_.clear();
        renderer_.Render(frame, size_, out_);
        if (write(sink_, out_.data(), out_.size()) < 0) std::perror("write");
    }
    std::size_t Bytes() const { return out_.size(); }

private:
    Renderer renderer_;
    int sink_;
    Size size_;
    std::string out_;
};

// The median time of painting `frame` after `setup`, and the bytes it took.
template <class Setup>
void Time(const char* name, const char* screen, Painter& painter, Setup&& setup, const Frame& frame) {
    const double time = bench::MedianNanoseconds(setup, [&] { painter.Paint(frame); });
    bench::Report(name, screen, time, painter.Bytes());
}

void TimeSession(const Terminal& terminal, int sink) {
    const auto screens = testing_support::SessionScreens();
    Painter painter(terminal, sink, screens.front().frame, {});
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const auto after_the_one_before = [&] {
            painter.Forget();
            if (i > 0) painter.Paint(screens[i - 1].frame);
        };
        Time(terminal.name, screens[i].name, painter, after_the_one_before, screens[i].frame);
    }
    Frame frame = screens.back().frame;
    Time(
        terminal.name, "whole frame", painter, [&] { painter.WindowChanged(); }, frame);
    terminal::Cell& cell = frame.at(12, 40);
    const terminal::Cell shown = cell;
    const terminal::Cell changed{'*', 0x1E};
    painter.Paint(frame);
    Time(
        terminal.name, "one cell", painter, [&] { cell = cell == shown ? changed : shown; }, frame);
}

// The window is known to be blank beyond the 80x25 cells, as after a first
// picture: after a resize the renderer erases it again, as ncurses does.
void TimeWindow(Size size, const char* screen, int sink) {
    const auto screens = testing_support::SessionScreens();
    Painter painter(kXterm, sink, screens.front().frame, size);
    Time(
        kXterm.name, screen, painter, [&] { painter.WindowChanged(); }, screens.back().frame);
}

}  // namespace

int main(int argc, char** argv) {
    const int sink = open("/dev/null", O_WRONLY);
    if (sink < 0) return 1;
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) {
        Size size;
        if (std::sscanf(argv[2], "%dx%d", &size.columns, &size.rows) != 2) return 2;
        const std::string screen = std::string("whole frame ") + argv[2];
        TimeWindow(size, screen.c_str(), sink);
        return 0;
    }
    for (const Terminal& terminal : kTerminals) TimeSession(terminal, sink);
    return 0;
}
